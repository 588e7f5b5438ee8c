// Picks the capture form from ZENDOK_CAPTURE's path.
#include "host/capture/open_outputs.hpp"
#include "host/capture/recorders.hpp"
#include "host/settings/names.hpp"
#include "host/settings/quoted.hpp"

namespace host {

// Hands the path to the opener for its form and returns that opener's result and error unchanged,
// so null means either a failed open or a form with no opener here.
std::unique_ptr<Recorder> open_recorder(const std::string& path, std::string& error) {
  switch (capture_form(path)) {
    case CaptureForm::folder:
      return open_folder_recorder(path, error);
    case CaptureForm::animation:
      return open_gif_recorder(path, error);
    case CaptureForm::exact_animation:
      return open_apng_recorder(path, error);
    case CaptureForm::lossless_webp:
      return open_webp_recorder(path, error);
    case CaptureForm::last_picture:
      return open_png_recorder(path, error);
    case CaptureForm::lossless_video:
    case CaptureForm::shared_video:  // the video module's (host/video/)
    case CaptureForm::none:
    case CaptureForm::unknown:
      break;
  }
  // Reached only by the forms that break out above, so an opener's own error is never overwritten.
  error = "ZENDOK_CAPTURE: " + quoted(path) + " is none of FILE.gif, FILE.apng, FILE.webp, FILE.png or DIR/";
  return nullptr;
}

}  // namespace host
