// The page's side of page.hpp, linked into each intro (--js-library). The program runs in
// a worker (intro_worker.js); each function hands over to the object it gives the module as
// Module.page, which passes it on to the page.
mergeInto(LibraryManager.library, {
  page_parameter_count: function () {
    return Module.page.parameters.length;
  },
  page_parameter: function (index, part) {
    return allocateUTF8(Module.page.parameters[index][part]);
  },
  page_refuse: function (error) {
    Module.page.refuse(UTF8ToString(error));
  },
  page_take_key: function (code, make, extended) {
    Module.page.takeKey(UTF8ToString(code), make, extended);
  },
  page_begin: function (startMs) {
    Module.page.begin(startMs);
  },
  page_next_input: function () {
    return Module.page.nextInput();
  },
  page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(ms, wakeUp);
    });
  },
  page_hidden: function () {
    return Module.page.hidden() ? 1 : 0;
  },
  page_retrace: function (retrace, latenessMs) {
    Module.page.retrace(retrace, latenessMs);
  },
  page_draw: function (rgba, width, height, retrace) {
    Module.page.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, retrace);
  },
  page_end: function (exitCode, screenHtml, message) {
    Module.page.end(exitCode, UTF8ToString(screenHtml), UTF8ToString(message));
  },
});
