// The worker's side of worker.hpp, linked into each intro (--js-library). Each function
// hands over to Module.worker, the object intro_worker.js gives the module, which passes
// it on to the page.
mergeInto(LibraryManager.library, {
  worker_parameter_count: function () {
    return Module.worker.parameters.length;
  },
  worker_parameter: function (index, part) {
    return allocateUTF8(Module.worker.parameters[index][part]);
  },
  worker_refuse: function (error) {
    Module.worker.refuse(UTF8ToString(error));
  },
  worker_take_key: function (code, key) {
    Module.worker.takeKey(UTF8ToString(code), key);
  },
  worker_begin: function (startMs, down, releaseAll) {
    Module.worker.begin(startMs, down, releaseAll);
  },
  worker_next_input: function () {
    return Module.worker.nextInput();
  },
  worker_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.worker.wait(ms, wakeUp);
    });
  },
  worker_hidden: function () {
    return Module.worker.hidden() ? 1 : 0;
  },
  worker_retrace: function (retrace, latenessMs) {
    Module.worker.retrace(retrace, latenessMs);
  },
  worker_draw: function (rgba, width, height, retrace, dueMs) {
    Module.worker.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, retrace, dueMs);
  },
  worker_end: function (exitCode, screenHtml, message) {
    Module.worker.end(exitCode, UTF8ToString(screenHtml), UTF8ToString(message));
  },
});
