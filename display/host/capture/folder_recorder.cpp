/*
 * Records each retrace as a numbered PNG and publishes the set in one step at the end.
 * open_folder_recorder makes the recorder and its staging folder, record writes one picture per
 * call, and commit renames them all into the target folder. A failed picture is remembered in
 * failure_ and surfaces only at commit. Destroying the recorder without a successful commit
 * removes the staged pictures and the folders it made.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <vector>

#include "host/capture/pending_file.hpp"
#include "host/capture/png_writer.hpp"
#include "host/capture/recorders.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

// Padded to six digits so that names sort in retrace order: 42 gives "000042.png". Larger numbers
// simply grow wider, and even 20 digits with the suffix fit in the 32 bytes.
std::string picture_name(uint64_t retrace) {
  char name[32];
  snprintf(name, sizeof name, "%06" PRIu64 ".png", retrace);
  return name;
}

// The pictures go to a staging folder inside DIR as they come, and move to their own names
// on commit, so an interrupted run leaves DIR as it found it.
class FolderRecorder : public Recorder {
 public:
  ~FolderRecorder() override {
    if (committed_) return;
    for (uint64_t retrace : staged_) unlink((staging_ + "/" + picture_name(retrace)).c_str());
    // staging_ is set only once its mkdir succeeded, so a folder this run did not make is left
    // alone.
    if (!staging_.empty()) rmdir(staging_.c_str());
    // rmdir removes only an empty folder, so anything else put there meanwhile survives.
    if (created_folder_) rmdir(folder_.c_str());
  }

  bool open(const std::string& path, std::string& error) {
    path_ = path;
    folder_ = path;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    if (mkdir(folder_.c_str(), 0777) == 0) {
      created_folder_ = true;
    } else {
      struct stat existing{};
      // An existing folder is welcome; any other mkdir error ends the open, and so does an
      // existing name that is not a folder.
      if (errno != EEXIST) return fail(strerror(errno), error);
      if (stat(folder_.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) return fail(strerror(ENOTDIR), error);
    }
    // The process id keeps two runs that capture into the same folder apart.
    std::string staging = folder_ + "/.partial-" + std::to_string(getpid());
    if (mkdir(staging.c_str(), 0777) != 0) return fail(strerror(errno), error);
    staging_ = staging;
    return true;
  }

  void record(const Adapter& adapter, uint64_t retrace) override {
    // After the first failure later pictures are skipped, so commit reports the original reason.
    if (!failure_.empty()) return;
    scan_out_indexed(adapter, retrace, picture_);
    std::string name = staging_ + "/" + picture_name(retrace);
    FILE* file = fopen(name.c_str(), "wb");
    if (file == nullptr) {
      failure_ = strerror(errno);
      return;
    }
    // Listed before the picture is written, so the destructor also removes a half-written file. A
    // retrace recorded twice in a row overwrites its file and must stay listed once, or commit
    // would rename the same name twice.
    if (staged_.empty() || staged_.back() != retrace) staged_.push_back(retrace);
    std::string reason;
    bool written = write_indexed_png(file, picture_, reason);
    if (written && (fflush(file) != 0 || ferror(file))) {
      written = false;
      reason = strerror(errno);
    }
    // Closed whether or not the writing worked; an earlier reason is kept over one from fclose.
    if (fclose(file) != 0 && written) {
      written = false;
      reason = strerror(errno);
    }
    if (!written) failure_ = reason;
  }

  bool commit(std::string& error) override {
    if (!failure_.empty()) return fail(failure_, error);
    for (uint64_t retrace : staged_) {
      std::string name = picture_name(retrace);
      if (rename((staging_ + "/" + name).c_str(), (folder_ + "/" + name).c_str()) != 0)
        return fail(strerror(errno), error);
    }
    // The staging folder is empty by now, every picture having been renamed out of it.
    rmdir(staging_.c_str());
    committed_ = true;
    return true;
  }

 private:
  bool fail(const std::string& reason, std::string& error) const {
    error = capture_error(path_, reason);
    return false;
  }

  std::string path_;     // as given
  std::string folder_;   // without the trailing slash
  std::string staging_;  // empty until made
  bool created_folder_ = false;
  bool committed_ = false;
  std::vector<uint64_t> staged_;
  std::string failure_;
  IndexedPicture picture_;
};

}  // namespace

std::unique_ptr<Recorder> open_folder_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<FolderRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
