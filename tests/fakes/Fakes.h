// In-memory stand-ins for the platform, for the native tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Trace.h"
#include "state/SetupState.h"
#include "system/OneRun.h"

namespace sylv::fakes {

// Collects the maintainer's trace (platform/Trace.h) while it lives.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  const std::vector<std::string>& Lines() const;

 private:
  TraceSink before_;
};

std::string Lower(const std::string& s);

// Registry: keys per root, values kept in the order they were first written.
class FakeRegistry : public IRegistry {
 public:
  struct Value {
    std::string name;
    uint32_t type = kRegSz;
    std::string data;  // raw bytes; REG_SZ without its terminating zero
  };
  struct Key {
    std::vector<Value> values;
    Value* Find(const std::string& name);
  };

  // Test set-up and read-back, independent of the open key.
  Key& At(RegRoot root, const std::string& path);  // creates the key
  Key* Find(RegRoot root, const std::string& path);
  void Put(RegRoot root, const std::string& path, const std::string& name, uint32_t type,
           const std::string& data);
  void PutString(RegRoot root, const std::string& path, const std::string& name,
                 const std::string& text) {
    Put(root, path, name, kRegSz, text);
  }
  void PutDword(RegRoot root, const std::string& path, const std::string& name, uint32_t v);
  // Keys under this root and path prefix refuse to open (no rights).
  void Deny(RegRoot root, const std::string& pathPrefix) { denied_.insert({root, Lower(pathPrefix)}); }
  // Every value write is refused (kErrorAccessDenied).
  bool refuseWrites = false;
  std::string OpenPath() const { return open_ ? openPath_ : std::string(); }
  // Removes a key with its values and subkeys; with `onlyIfEmpty` only a key
  // that holds neither. False when the key stays.
  bool EraseKey(RegRoot root, const std::string& path, bool onlyIfEmpty);
  // Every key and value, one a line, in a fixed order (for comparing states).
  std::vector<std::string> Dump() const;

  void SetRoot(RegRoot root) override { root_ = root; }
  RegRoot Root() const override { return root_; }
  Status OpenKey(const std::string& path, bool create) override;
  void CloseKey() override { open_ = false; }
  bool HasOpenKey() const override { return open_; }
  Status KeyExists(const std::string& path) override;
  Status ValueExists(const char* name) override;
  Status GetValueInfo(const char* name, uint32_t& type, uint32_t& size) override;
  Status ReadString(const char* name, std::string& value) override;
  Status ReadInteger(const char* name, int32_t& value) override;
  Status ReadBinary(const char* name, std::vector<uint8_t>& value) override;
  Status WriteString(const char* name, const std::string& value) override;
  Status WriteInteger(const char* name, int32_t value) override;
  Status WriteBinary(const char* name, const std::vector<uint8_t>& value) override;
  Status ValueNames(std::vector<std::string>& names) override;
  Status DeleteValue(const char* name) override;

  std::vector<std::string> log;  // "open ROOT\path", "write name", "delete name"

 private:
  bool IsDenied(RegRoot root, const std::string& path) const;
  Key* OpenKeyPtr();
  Status Lookup(const char* operation, const std::string& name, Value*& value);
  Status Write(const std::string& name, uint32_t type, const std::string& data);
  std::map<std::pair<RegRoot, std::string>, Key> keys_;
  std::set<std::pair<RegRoot, std::string>> denied_;
  RegRoot root_ = RegRoot::CurrentUser;
  bool open_ = false;
  std::string openPath_;
  RegRoot openRoot_ = RegRoot::CurrentUser;
};

// Files: Windows-style paths ("C:\a\b"), compared without regard to case.
class FakeFiles : public IFiles {
 public:
  struct Node {
    std::string path;  // as first written
    bool dir = false;
    std::string data;
    bool locked = false;    // in use: cannot be opened, deleted or replaced
    int held = 0;           // kept open by the program: cannot be written, deleted or replaced
    int heldAtLastOpen = 0; // `held` when ReadFileHeld last opened it
    bool InUse() const { return locked || held > 0; }
    bool readOnly = false;  // cannot be written, deleted or replaced
    std::string version;    // FileVersion of an executable
    std::string shortName;  // an 8.3 name that patterns match as well
    // A link (reparse point): a junction when `dir`, else a file's symbolic
    // link. What it leads to is not kept: an operation through it is one
    // the code under test must not make.
    bool link = false;
  };
  FakeFiles();  // "C:" exists
  Node& AddFile(const std::string& path, const std::string& data);  // parents created
  void AddDir(const std::string& path);                             // parents created
  Node* Get(const std::string& path);
  std::string Data(const std::string& path);  // "" when missing
  std::vector<std::string> AllFiles() const;  // every file's path
  std::vector<std::string> AllPaths() const;  // every file and folder (folders end in "\\")
  bool RemoveTree(const std::string& path);   // a folder and all below it
  // Folders whose creation fails.
  std::set<std::string> failCreate;
  // Paths whose writing fails (disk full).
  std::set<std::string> failWrite;
  // Paths the questions (FileExists, DirectoryExists, IsLink) cannot look
  // at, in any case, with or without a final "\": they answer
  // kErrorAccessDenied.
  std::set<std::string> failLook;
  // Existing folders that users other than administrators may write.
  std::set<std::string> openToOthers;
  std::string currentDir;
  std::vector<std::string> log;  // "write PATH", "flush PATH", "delete PATH", "replace FROM>TO", "mkdir PATH"
  int readCount = 0;

  // Holds the folder's node (`held`: it cannot be removed meanwhile); a
  // folder held so logs "hold PATH", and its file operations log as the
  // path operations do.
  Status OpenFolder(const std::string& path, std::unique_ptr<IFolder>& folder) override;
  Status FileExists(const std::string& path) override;
  Status DirectoryExists(const std::string& path) override;
  Status IsLink(const std::string& path) override;
  Status CreateDir(const std::string& path) override;
  Status ForceDirectories(const std::string& path) override;
  Status OthersMayWrite(const std::string& folder, bool& mayWrite) override {
    mayWrite = false;
    for (const std::string& open : openToOthers) mayWrite = mayWrite || Key(open) == Key(folder);
    return Status::Ok();
  }
  // A folder named in failLook cannot be listed (kErrorAccessDenied).
  Status ListDir(const std::string& pattern, std::vector<DirEntry>& entries) override;
  Status ReadFile(const std::string& path, std::string& data, size_t limit) override;
  Status ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                      std::unique_ptr<IOpenFile>& held) override;
  Status ReadPart(const std::string& path, uint64_t offset, size_t count, std::string& data) override;
  Status WriteFile(const std::string& path, const void* data, size_t size, bool flush) override;
  // Logged as "write PATH" as well; refused with kErrorFileExists when the
  // name is taken.
  Status WriteNewFile(const std::string& path, const void* data, size_t size, bool flush) override;
  // The long names ListDir gives for a pattern.
  std::vector<std::string> ListNames(const std::string& pattern);
  Status RemoveFile(const std::string& path) override;
  Status RemoveEmptyDir(const std::string& path) override;
  Status MoveFileOver(const std::string& from, const std::string& to) override;
  Status SetCurrentDir(const std::string& path) override;
  // A file that is not there answers kErrorFileNotFound; one named in
  // failLook cannot be read (kErrorAccessDenied).
  Status FileVersionText(const std::string& path, std::string& text) override;

 private:
  static std::string Key(const std::string& path);
  bool CannotLook(const std::string& path) const;
  static std::string Parent(const std::string& key);
  std::map<std::string, Node> nodes_;
};

class FakeResources : public IResources {
 public:
  void Add(const std::string& type, const std::string& name, const std::string& bytes);
  Status Find(const std::string& type, const std::string& name, ResourceBytes& bytes) override;

 private:
  std::map<std::pair<std::string, std::string>, std::string> res_;
};

// Records every box and answers from a queue (kIdOk / kIdYes when empty), or
// through `answer` when set.
class FakeBoxes : public IMessageBoxes {
 public:
  int Show(const BoxRequest& box) override;
  std::vector<BoxRequest> shown;
  std::vector<int> answers;
  std::function<int(const BoxRequest&)> answer;
};

class FakeShell : public IShell {
 public:
  struct Link {
    std::string target, path, arguments, description;
    int icon = 0;
  };
  explicit FakeShell(FakeFiles& files) : files_(files) {}
  Status CreateShortcut(const std::string& target, const std::string& linkPath,
                        const std::string& arguments, const std::string& description,
                        int iconIndex) override;
  Status ProgramsFolder(bool allUsers, std::string& folder) override;
  // A link file is "LINK " and its target (as CreateShortcut writes it).
  Status ShortcutTarget(const std::string& link, std::string& target) override;
  // Starts (records) the program when the file holds `expected` and there
  // is a desktop shell.
  Status StartProgramAsUser(const std::string& program, const std::string& directory,
                            const std::string& expected, ProgramStart& start) override;
  bool desktopShell = true;
  std::vector<Link> links;
  std::vector<std::pair<std::string, std::string>> opened;  // program, directory
  std::vector<std::string> refused;                         // programs not started
  // The Programs folders as the shell names them (the standard machine's).
  std::string programs = "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
  std::string commonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";

 private:
  FakeFiles& files_;
};

class FakeSystem : public ISystem {
 public:
  uint32_t lcid = 1033;
  uint32_t platformId = 2;
  LocalDate today{2026, 12, 12};
  bool mappingExists = false;
  bool windowExists = false;
  std::vector<uint32_t> sleeps;
  std::vector<std::string> log;  // "probe NAME SIZE", "quit CLASS", "sleep N"
  std::function<void(uint32_t)> onSleep;

  uint32_t UserDefaultLcid() override { return lcid; }
  Status PlatformId(uint32_t& id) override {
    id = platformId;
    return Status::Ok();
  }
  LocalDate Today() override { return today; }
  std::string windowsVersion = "10.0.19045";  // empty: the system does not say
  std::string elevated = "yes";               // "yes", "no", or anything else: the system does not say
  Status WindowsVersion(std::string& version) override {
    version = windowsVersion;
    return version.empty() ? Status::Failed("read version", kErrorNotFound) : Status::Ok();
  }
  Status Elevated(bool& yes) override {
    yes = elevated == "yes";
    return yes || elevated == "no" ? Status::Ok() : Status::Failed("open token", kErrorAccessDenied);
  }
  void Sleep(uint32_t ms) override;
  Status MappingExisted(const std::string& name, uint32_t size, bool& existed) override;
  Status PostQuitToWindow(const std::string& className) override;
  // Another program of the product holds the run's claim: `holder`, or one
  // not known when `holderKnown` is false.
  bool otherSetupRunning = false;
  RunProgram holder = RunProgram::Setup;
  bool holderKnown = true;
  std::string claimNote;              // what a claim passed over
  std::vector<RunProgram> claimedBy;  // each claim's program
  std::vector<std::string> claimedNames;
  AdminClaim ClaimAdminName(const std::string& name, uint32_t tag) override {
    log.push_back("claim");
    claimedBy.push_back(static_cast<RunProgram>(tag));
    claimedNames.push_back(name);
    AdminClaim claim;
    claim.claimed = !otherSetupRunning;
    claim.holderKnown = otherSetupRunning && holderKnown;
    claim.holderTag = static_cast<uint32_t>(holder);
    claim.note = claimNote;
    return claim;
  }
  std::vector<std::string> shownClasses;  // the classes the last call looked for
  void ShowHolderWindow(const char* const* windowClasses, size_t count) override {
    log.push_back("show other setup");
    shownClasses.assign(windowClasses, windowClasses + count);
  }
};

class FakeProgress : public IProgress {
 public:
  std::vector<std::string> log;  // "show CAPTION|TEXT", "caption X", "text X", "range N", "pos N", "hide"
  bool visible = false;
  void ShowProgress(const std::string& caption, const std::string& text) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressText(const std::string& text) override;
  void SetProgressRange(int limit) override;
  void SetProgressPosition(int position) override;
  void HideProgress() override;
};

// A log's lines, kept.
// Keeps the lines as given: the time in front is the log file's own.
class FakeLogSink : public ILogSink {
 public:
  void Append(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Runs `script` as the user's part of the wizard.
class FakeWizard : public IWizard {
 public:
  std::function<void(Setup&)> script;
  int runs = 0;
  void Run(Setup& setup) override;
};

// A whole fake machine and a run on it.
struct FakeMachine {
  FakeRegistry registry;
  FakeFiles files;
  FakeResources resources;
  FakeBoxes boxes;
  FakeShell shell{files};
  FakeSystem system;
  FakeProgress progress;
  FakeWizard wizard;
  Platform platform{registry, files, resources, boxes, shell, system, progress, wizard};
  std::unique_ptr<Setup> setup;

  // Creates the run's Setup and runs start-up initialisation.
  Setup& Start();
  // A typical Windows machine: program files, shell folders.
  void StandardMachine();
};

}  // namespace sylv::fakes
