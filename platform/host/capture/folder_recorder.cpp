#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <vector>

#include "host/capture/pending_file.hpp"
#include "host/capture/png_writer.hpp"
#include "host/capture/recorders.hpp"
#include "host/process/fatal_signals.hpp"
#include "host/process/temporaries.hpp"
#include "host/scan_out/scan_out.hpp"

namespace host {

namespace {

std::string picture_name(uint64_t retrace) {
  char name[32];
  snprintf(name, sizeof name, "%06" PRIu64 ".png", retrace);
  return name;
}

// Whether a folder holds anything at all.
bool holds_anything(const std::string& folder, int& reason) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) {
    reason = errno;
    return true;
  }
  reason = 0;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
      found = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

// The pictures go to a staging folder inside DIR as they come, and move to their own names
// on commit, so an interrupted run leaves DIR as it found it. DIR must be new or empty: the
// pictures of an earlier, longer run would otherwise stay mixed in with this run's.
class FolderRecorder : public Recorder {
 public:
  ~FolderRecorder() override {
    if (committed_) return;
    for (uint64_t retrace : staged_) unlink((staging_ + "/" + picture_name(retrace)).c_str());
    if (!staging_.empty()) rmdir(staging_.c_str());
    if (created_folder_) rmdir(folder_.c_str());
  }

  bool open(const std::string& path, std::string& error) {
    path_ = path;
    folder_ = path;
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    {
      process::HeldSignals held;  // noted as soon as it exists
      if (mkdir(folder_.c_str(), 0777) == 0) {
        created_folder_ = true;
        if (!folder_noted_.note(folder_, process::Temporary::Kind::empty_folder))
          return fail("its folder cannot be noted for removal", error);
      } else if (errno != EEXIST) {
        return fail(strerror(errno), error);
      }
    }
    if (!created_folder_) {
      struct stat existing{};
      if (stat(folder_.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) return fail(strerror(ENOTDIR), error);
      int reason = 0;
      if (holds_anything(folder_, reason)) {
        return fail(reason != 0 ? strerror(reason) : "the folder is not empty; name a new or an empty folder", error);
      }
    }
    // Private to this run: nothing can be planted among its pictures.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string staging = folder_ + "/.partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      process::HeldSignals held;
      if (mkdir(staging.c_str(), 0700) != 0) {
        if (errno == EEXIST) continue;
        return fail(strerror(errno), error);
      }
      staging_ = staging;
      if (!staging_noted_.note(staging_, process::Temporary::Kind::folder))
        return fail("its staging folder cannot be noted for removal", error);
      return true;
    }
    return fail(strerror(EEXIST), error);
  }

  void record(const Adapter& adapter, uint64_t retrace, uint64_t picture) override {
    if (!failure_.empty()) return;
    std::string name = staging_ + "/" + picture_name(retrace);
    if (!last_file_.empty() && picture == last_picture_) {
      // The same picture as the last file: another name for that file, nothing encoded.
      // Where the file system has no hard links (or no more), the picture is kept and
      // written again.
      if (link(last_file_.c_str(), name.c_str()) == 0) {
        staged_.push_back(retrace);
        last_file_ = name;
        return;
      }
    } else {
      scan_out_indexed(adapter, retrace, picture_);
    }
    last_picture_ = picture;
    last_file_.clear();
    int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    FILE* file = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
      failure_ = strerror(errno);
      if (descriptor >= 0) close(descriptor);
      return;
    }
    if (staged_.empty() || staged_.back() != retrace) staged_.push_back(retrace);
    std::string reason;
    bool written = write_indexed_png(file, picture_, reason);
    if (written && (fflush(file) != 0 || ferror(file))) {
      written = false;
      reason = strerror(errno);
    }
    if (fclose(file) != 0 && written) {
      written = false;
      reason = strerror(errno);
    }
    if (!written) {
      failure_ = reason;
      return;
    }
    last_file_ = name;
  }

  bool commit(std::string& error) override {
    if (!failure_.empty()) return fail(failure_, error);
    process::HeldSignals held;  // all the pictures in place, or none
    for (size_t moved = 0; moved < staged_.size(); ++moved) {
      std::string name = picture_name(staged_[moved]);
      if (rename((staging_ + "/" + name).c_str(), (folder_ + "/" + name).c_str()) == 0) continue;
      int reason = errno;
      while (moved-- > 0) {
        name = picture_name(staged_[moved]);
        rename((folder_ + "/" + name).c_str(), (staging_ + "/" + name).c_str());
      }
      return fail(strerror(reason), error);
    }
    rmdir(staging_.c_str());
    staging_noted_.forget();
    folder_noted_.forget();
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
  process::Temporary folder_noted_, staging_noted_;
  bool created_folder_ = false;
  bool committed_ = false;
  std::vector<uint64_t> staged_;
  std::string failure_;
  IndexedPicture picture_;         // the picture of the last file written
  uint64_t last_picture_ = 0;       // and its number
  std::string last_file_;          // the last file staged; empty before the first
};

}  // namespace

std::unique_ptr<Recorder> open_folder_recorder(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<FolderRecorder>();
  if (!recorder->open(path, error)) return nullptr;
  return recorder;
}

}  // namespace host
