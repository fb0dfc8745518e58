// The file service on Qt: QFile for reading, QSaveFile for replacing.
//
// Paths are bytes; on this host they are the file system's own (UTF-8) bytes,
// so they go through QFile::decodeName/encodeName, the same mapping the rest of
// Qt uses for file names.
//
// Replacing never writes into the old file: QSaveFile writes a temporary file
// beside the target, which is synced and renamed over the target only on
// Commit(). Without a successful Commit() the target is left as it was.
// There is no fallback to writing in place.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <optional>

#include "platform/file_service.h"
#include "platform/qt/qt_services.h"

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace platform::qt {
namespace {

QString ToQt(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))); }

std::string FromQt(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Tell(FileError* error, FileError value) {
  if (error != nullptr) *error = value;
}

constexpr QFileDevice::Permissions kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
// The mode bits of a file, without Qt's "User" flags, which tell what the
// current user may do rather than what the file says.
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

// Why a missing file is missing: its directory is there or not.
FileError MissingError(const QFileInfo& info) {
  const QFileInfo directory(info.absolutePath());
  return directory.isDir() ? FileError::FileNotFound : FileError::PathNotFound;
}

// The file a save to path really replaces: symlinks are followed, as QSaveFile
// itself does, so a link keeps pointing at the saved file.
QFileInfo FinalTarget(const QString& path) {
  QFileInfo info(path);
  for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return info;
}

class QtInputFile final : public InputFile {
 public:
  explicit QtInputFile(std::unique_ptr<QFile> file) : file_(std::move(file)) {}

  long long Read(char* buffer, std::size_t size) override {
    const qint64 got = file_->read(buffer, static_cast<qint64>(size));
    if (got < 0) {
      error_ = FileError::ReadFault;
      return -1;
    }
    return got;
  }
  FileError LastError() const override { return error_; }

 private:
  std::unique_ptr<QFile> file_;
  FileError error_ = FileError::None;
};

class QtOutputFile final : public OutputFile {
 public:
  QtOutputFile(std::unique_ptr<QSaveFile> file, QString finalPath, std::optional<QFileDevice::Permissions> keep)
      : file_(std::move(file)), finalPath_(std::move(finalPath)), keep_(keep) {}

  ~QtOutputFile() override {
    if (!committed_) file_->cancelWriting();
  }

  bool Write(const char* data, std::size_t size) override {
    if (failed_) return false;
    const qint64 wrote = file_->write(data, static_cast<qint64>(size));
    if (wrote != static_cast<qint64>(size)) return Fail(file_->error() == QFileDevice::ResourceError ? FileError::DiskFull : FileError::WriteFault);
    return true;
  }

  bool Commit() override {
    if (failed_ || committed_) return false;
    if (!file_->flush()) return Fail(FileError::WriteFault);
#if defined(Q_OS_UNIX)
    // The data must be on the disk before the rename makes it the file.
    if (file_->handle() >= 0 && ::fsync(file_->handle()) != 0) return Fail(FileError::WriteFault);
#endif
    if (!file_->commit()) return Fail(FileError::WriteFault);
    committed_ = true;
    // QSaveFile copies the old permissions but adds the owner's write bit
    // where it was missing; put them back exactly.
    if (keep_ && (QFile::permissions(finalPath_) & kModeBits) != *keep_) QFile::setPermissions(finalPath_, *keep_);
    return true;
  }

  FileError LastError() const override { return error_; }

 private:
  bool Fail(FileError error) {
    failed_ = true;
    error_ = error;
    file_->cancelWriting();
    return false;
  }

  std::unique_ptr<QSaveFile> file_;
  QString finalPath_;
  std::optional<QFileDevice::Permissions> keep_;
  FileError error_ = FileError::None;
  bool failed_ = false;
  bool committed_ = false;
};

class QtFileService final : public FileService {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileError* error) override {
    const QString name = ToQt(path);
    const QFileInfo info(name);
    if (!info.exists()) {
      Tell(error, MissingError(info));
      return nullptr;
    }
    // Only a regular file (or a link to one) is read: a pipe would block the
    // program until someone writes to it, and a device may never end.
    if (info.isDir() || !info.isFile()) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly)) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    Tell(error, FileError::None);
    return std::make_unique<QtInputFile>(std::move(file));
  }

  std::unique_ptr<OutputFile> CreateReplacing(const std::string& path, FileError* error) override {
    const QString name = ToQt(path);
    if (name.isEmpty()) {
      Tell(error, FileError::FileNotFound);
      return nullptr;
    }
    const QFileInfo target = FinalTarget(name);
    const QFileInfo directory(target.absolutePath());
    if (!directory.isDir()) {
      Tell(error, FileError::PathNotFound);
      return nullptr;
    }
    if (target.isDir()) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    // A file or directory that nobody may write is read-only, also for a user
    // (root) whom the system would let write anyway.
    std::optional<QFileDevice::Permissions> keep;
    if (target.exists()) {
      // Only a regular file is replaced: renaming over a device or a pipe
      // would destroy it rather than write to it.
      if (!target.isFile()) {
        Tell(error, FileError::AccessDenied);
        return nullptr;
      }
      keep = target.permissions() & kModeBits;
      if ((*keep & kAnyWrite) == 0) {
        Tell(error, FileError::AccessDenied);
        return nullptr;
      }
    }
    if ((directory.permissions() & kAnyWrite) == 0) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }

    auto file = std::make_unique<QSaveFile>(name);
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly)) {
      Tell(error, FileError::AccessDenied);
      return nullptr;
    }
    Tell(error, FileError::None);
    return std::make_unique<QtOutputFile>(std::move(file), target.absoluteFilePath(), keep);
  }

  bool EntryExists(const std::string& path) override {
    if (path.empty()) return false;
    return QFileInfo::exists(ToQt(path));
  }

  std::vector<std::string> DirectoryNames(const std::string& directory) override {
    const QDir dir(ToQt(directory));
    std::vector<std::string> names;
    if (!dir.exists()) return names;
    const QStringList list =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& entry : list) names.push_back(FromQt(entry));
    return names;
  }
};

}  // namespace

void InstallFileService() {
  static QtFileService service;
  SetFileService(&service);
}

}  // namespace platform::qt
