/*
 * In-memory registry, file system, resources, message boxes, shell, system, progress and wizard
 * used by the tests. Each keeps its state in maps or vectors and appends what it does to a `log`
 * vector that the tests read. Registry keys and file paths are lowered and stripped of trailing
 * backslashes before lookup, so names compare without regard to case. FakeRegistry acts on one
 * open key, chosen by OpenKey under the current root, and every value call uses it. In FakeFiles,
 * node flags and the failLook, failCreate and failWrite sets choose which Win32 error each call
 * answers, while FakeFolder and FakeOpenFile count holders on their node for as long as they live.
 */
#include "tests/fakes/Fakes.h"

#include "platform/SafePaths.h"

#include <algorithm>
#include <cstring>

namespace sylv::fakes {

namespace {
// Shared by all TraceCapture objects. A nested capture clears the lines of the outer one and, when
// it ends, restores the outer sink.
std::vector<std::string> g_traceLines;
void CollectTrace(const std::string& line) { g_traceLines.push_back(line); }
}  // namespace

// Installs CollectTrace and keeps the sink it replaced; the destructor puts that sink back.
TraceCapture::TraceCapture() : before_(SetTraceSink(&CollectTrace)) { g_traceLines.clear(); }
TraceCapture::~TraceCapture() { SetTraceSink(before_); }
const std::vector<std::string>& TraceCapture::Lines() const { return g_traceLines; }

// Lowers only ASCII A to Z; every other byte is kept as is.
std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

namespace {
const char* RootName(RegRoot r) {
  switch (r) {
    case RegRoot::CurrentUser: return "HKCU";
    case RegRoot::LocalMachine: return "HKLM";
    case RegRoot::Users: return "HKU";
  }
  return "?";
}

// Removes every trailing backslash: "C:\a\\" becomes "C:\a", and a path of only backslashes
// becomes empty.
std::string TrimSlashes(std::string p) {
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}
}  // namespace

// ---------------------------------------------------------------- registry

FakeRegistry::Value* FakeRegistry::Key::Find(const std::string& name) {
  // A linear, case-insensitive search in insertion order.
  for (Value& v : values)
    if (Lower(v.name) == Lower(name)) return &v;
  return nullptr;
}

// operator[] creates every ancestor key and then the key itself. For "Software\A\B" it makes
// "software", "software\a" and "software\a\b".
FakeRegistry::Key& FakeRegistry::At(RegRoot root, const std::string& path) {
  std::string p = Lower(TrimSlashes(path));
  // Parent keys exist too.
  for (size_t i = p.find('\\'); i != std::string::npos; i = p.find('\\', i + 1))
    keys_[{root, p.substr(0, i)}];
  return keys_[{root, p}];
}

// Unlike At, Find never creates a key.
FakeRegistry::Key* FakeRegistry::Find(RegRoot root, const std::string& path) {
  auto it = keys_.find({root, Lower(TrimSlashes(path))});
  return it == keys_.end() ? nullptr : &it->second;
}

// New values are appended, so ValueNames lists them in insertion order. An existing value is
// changed in place and keeps its place and its first spelling.
void FakeRegistry::Put(RegRoot root, const std::string& path, const std::string& name,
                       uint32_t type, const std::string& data) {
  Key& k = At(root, path);
  if (Value* v = k.Find(name)) {
    v->type = type;
    v->data = data;
  } else {
    k.values.push_back({name, type, data});
  }
}

void FakeRegistry::PutDword(RegRoot root, const std::string& path, const std::string& name,
                            uint32_t v) {
  // Stores the four bytes in host order, which ReadInteger copies back with memcpy.
  Put(root, path, name, kRegDword, std::string(reinterpret_cast<const char*>(&v), 4));
}

// A denied path also denies every key whose lowered path starts with it, so subkeys are covered.
bool FakeRegistry::IsDenied(RegRoot root, const std::string& path) const {
  const std::string p = Lower(TrimSlashes(path));
  for (const auto& d : denied_)
    if (d.first == root && p.compare(0, d.second.size(), d.second) == 0) return true;
  return false;
}

// Fails for a missing or denied key. With onlyIfEmpty, a key that has subkeys or values is kept.
// Otherwise the key and everything below it go.
bool FakeRegistry::EraseKey(RegRoot root, const std::string& path, bool onlyIfEmpty) {
  const std::string p = Lower(TrimSlashes(path));
  auto it = keys_.find({root, p});
  if (it == keys_.end() || IsDenied(root, path)) return false;
  auto below = [&](const std::pair<RegRoot, std::string>& k) {
    // The added backslash keeps "a\bc" from counting as below "a\b".
    return k.first == root && k.second.compare(0, p.size() + 1, p + "\\") == 0;
  };
  bool hasSubkeys = false;
  for (const auto& [k, key] : keys_) hasSubkeys = hasSubkeys || below(k);
  if (onlyIfEmpty && (hasSubkeys || !it->second.values.empty())) return false;
  const std::pair<RegRoot, std::string> self{root, p};
  for (auto i = keys_.begin(); i != keys_.end();)
    i = (below(i->first) || i->first == self) ? keys_.erase(i) : std::next(i);
  // An open key that was erased, or that lay below the erased one, is closed, so later value calls
  // answer an invalid handle.
  if (open_ && openRoot_ == root && (openPath_ == p || openPath_.compare(0, p.size() + 1, p + "\\") == 0))
    open_ = false;
  log.push_back(std::string("erase ") + RootName(root) + "\\" + TrimSlashes(path));
  return true;
}

// Keys come in map order (root, then lowered path), each followed by its values as name, type
// number and raw data.
std::vector<std::string> FakeRegistry::Dump() const {
  std::vector<std::string> lines;
  for (const auto& [k, key] : keys_) {
    lines.push_back(std::string(RootName(k.first)) + "\\" + k.second);
    for (const Value& v : key.values)
      lines.push_back("  " + v.name + " " + std::to_string(v.type) + " " + v.data);
  }
  return lines;
}

Status FakeRegistry::OpenKey(const std::string& path, bool create) {
  // The previous key is closed first, so a failed open leaves none open. The attempt is logged
  // even when it fails.
  open_ = false;
  log.push_back(std::string("open ") + RootName(root_) + "\\" + TrimSlashes(path));
  if (IsDenied(root_, path)) return Status::Failed("open key", kErrorAccessDenied);
  if (!Find(root_, path)) {
    if (!create) return Status::Failed("open key", kErrorFileNotFound);
    // With create, the missing key and its parents are made.
    At(root_, path);
  }
  open_ = true;
  openRoot_ = root_;
  openPath_ = Lower(TrimSlashes(path));
  return Status::Ok();
}

Status FakeRegistry::KeyExists(const std::string& path) {
  // Only tests the key; the open key does not change.
  if (IsDenied(root_, path)) return Status::Failed("open key", kErrorAccessDenied);
  return Find(root_, path) ? Status::Ok() : Status::Failed("open key", kErrorFileNotFound);
}

FakeRegistry::Key* FakeRegistry::OpenKeyPtr() { return open_ ? Find(openRoot_, openPath_) : nullptr; }

Status FakeRegistry::Lookup(const char* operation, const std::string& name, Value*& value) {
  value = nullptr;
  Key* k = OpenKeyPtr();
  // No open key, or one erased since it was opened, answers an invalid handle; a missing value
  // answers file not found.
  if (!k) return Status::Failed(operation, kErrorInvalidHandle);
  value = k->Find(name);
  return value ? Status::Ok() : Status::Failed(operation, kErrorFileNotFound);
}

Status FakeRegistry::ValueExists(const char* name) {
  Value* v;
  return Lookup("query value", name, v);
}

Status FakeRegistry::GetValueInfo(const char* name, uint32_t& type, uint32_t& size) {
  Value* v;
  const Status found = Lookup("query value", name, v);
  if (!found) return found;
  type = v->type;
  // String types count one extra byte. "abc" as a plain string gives size 4, and a DWORD gives 4.
  size = static_cast<uint32_t>(v->data.size() + ((v->type == kRegSz || v->type == kRegExpandSz) ? 1 : 0));
  return Status::Ok();
}

Status FakeRegistry::ReadString(const char* name, std::string& value) {
  // Cleared first, so every failure leaves the text empty.
  value.clear();
  Value* v;
  const Status found = Lookup("read value", name, v);
  if (!found) return found;
  if (v->type != kRegSz && v->type != kRegExpandSz) return Status::Failed("read value", kErrorUnsupportedType);
  value = v->data;
  return Status::Ok();
}

Status FakeRegistry::ReadInteger(const char* name, int32_t& value) {
  value = 0;
  Value* v;
  const Status found = Lookup("read value", name, v);
  if (!found) return found;
  // Only a DWORD of exactly four bytes can be read as an integer.
  if (v->type != kRegDword || v->data.size() != 4) return Status::Failed("read value", kErrorUnsupportedType);
  std::memcpy(&value, v->data.data(), 4);
  return Status::Ok();
}

Status FakeRegistry::ReadBinary(const char* name, std::vector<uint8_t>& value) {
  value.clear();
  Value* v;
  const Status found = Lookup("read value", name, v);
  if (!found) return found;
  if (v->type != kRegBinary) return Status::Failed("read value", kErrorUnsupportedType);
  value.assign(v->data.begin(), v->data.end());
  return Status::Ok();
}

Status FakeRegistry::Write(const std::string& name, uint32_t type, const std::string& data) {
  // A missing open key is checked before refuseWrites. Only writes that succeed are logged.
  if (!open_) return Status::Failed("write value", kErrorInvalidHandle);
  if (refuseWrites) return Status::Failed("write value", kErrorAccessDenied);
  log.push_back("write " + name);
  Put(openRoot_, openPath_, name, type, data);
  return Status::Ok();
}

Status FakeRegistry::WriteString(const char* name, const std::string& value) {
  // Always stored as a plain string, whatever type the value had before.
  return Write(name, kRegSz, value);
}
Status FakeRegistry::WriteInteger(const char* name, int32_t value) {
  return Write(name, kRegDword, std::string(reinterpret_cast<const char*>(&value), 4));
}
Status FakeRegistry::WriteBinary(const char* name, const std::vector<uint8_t>& value) {
  return Write(name, kRegBinary, std::string(value.begin(), value.end()));
}

Status FakeRegistry::ValueNames(std::vector<std::string>& names) {
  names.clear();
  Key* k = OpenKeyPtr();
  if (!k) return Status::Failed("list values", kErrorInvalidHandle);
  for (const Value& v : k->values) names.push_back(v.name);
  return Status::Ok();
}

Status FakeRegistry::DeleteValue(const char* name) {
  Key* k = OpenKeyPtr();
  if (!k) return Status::Failed("delete value", kErrorInvalidHandle);
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const Value& v) { return Lower(v.name) == Lower(name); });
  if (it == k->values.end()) return Status::Failed("delete value", kErrorFileNotFound);
  log.push_back(std::string("delete ") + name);
  k->values.erase(it);
  return Status::Ok();
}

// ---------------------------------------------------------------- files

FakeFiles::FakeFiles() { AddDir("C:"); }

// The lookup form of a path: lowered, with no trailing backslash.
std::string FakeFiles::Key(const std::string& path) { return Lower(TrimSlashes(path)); }

// "c:\a\b" gives "c:\a"; a key with no backslash, such as "c:", gives an empty parent.
std::string FakeFiles::Parent(const std::string& key) {
  const size_t i = key.rfind('\\');
  return i == std::string::npos ? std::string() : key.substr(0, i);
}

// Makes missing parents first, using the prefix of the given spelling. Lowering keeps the length,
// so the parent key's size cuts it right. An existing node keeps its first spelling.
void FakeFiles::AddDir(const std::string& path) {
  const std::string k = Key(path);
  if (k.empty()) return;
  const std::string parent = Parent(k);
  if (!parent.empty() && !nodes_.count(parent)) AddDir(TrimSlashes(path).substr(0, parent.size()));
  Node& n = nodes_[k];
  if (n.path.empty()) n.path = TrimSlashes(path);
  n.dir = true;
}

// Parents are made as folders. An existing node, even a folder, becomes this file with this
// spelling and data.
FakeFiles::Node& FakeFiles::AddFile(const std::string& path, const std::string& data) {
  const std::string k = Key(path);
  const std::string parent = Parent(k);
  if (!parent.empty()) AddDir(path.substr(0, parent.size()));
  Node& n = nodes_[k];
  n.path = path;
  n.dir = false;
  n.data = data;
  return n;
}

FakeFiles::Node* FakeFiles::Get(const std::string& path) {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

std::string FakeFiles::Data(const std::string& path) {
  Node* n = Get(path);
  // Empty for a folder or a missing path.
  return n && !n->dir ? n->data : std::string();
}

std::vector<std::string> FakeFiles::AllFiles() const {
  std::vector<std::string> r;
  for (const auto& [k, n] : nodes_)
    if (!n.dir) r.push_back(n.path);
  return r;
}

std::vector<std::string> FakeFiles::AllPaths() const {
  std::vector<std::string> r;
  // Folders end in a backslash; the order is that of the lowered keys.
  for (const auto& [k, n] : nodes_) r.push_back(n.dir ? n.path + "\\" : n.path);
  return r;
}

namespace {

// A question's answer as Win32Files gives it: Ok for yes, else why not.
Status Answer(bool cannotLook, const FakeFiles::Node* n, bool yes, uint32_t no) {
  // Access denied comes before not found, which comes before the kind's own code. For example,
  // FileExists on a folder answers kErrorDirectoryNotSupported.
  if (cannotLook) return Status::Failed(kErrorAccessDenied);
  if (!n) return Status::Failed(kErrorFileNotFound);
  return yes ? Status::Ok() : Status::Failed(no);
}

}  // namespace

Status FakeFiles::FileExists(const std::string& path) {
  Node* n = Get(path);
  return Answer(CannotLook(path), n, n && !n->dir, kErrorDirectoryNotSupported);
}

Status FakeFiles::DirectoryExists(const std::string& path) {
  Node* n = Get(path);
  return Answer(CannotLook(path), n, n && n->dir, kErrorDirectory);
}

Status FakeFiles::IsLink(const std::string& path) {
  Node* n = Get(path);
  return Answer(CannotLook(path), n, n && n->link, kErrorNotAReparsePoint);
}

bool FakeFiles::CannotLook(const std::string& path) const {
  // Only an exact path matches: denying "c:\a" does not deny "c:\a\b".
  for (const std::string& denied : failLook)
    if (Key(denied) == Key(path)) return true;
  return false;
}

// Checks in order: empty path, any existing node, failCreate (held as lowered keys), then a parent
// that is not a folder. Parents are never made here.
Status FakeFiles::CreateDir(const std::string& path) {
  const std::string k = Key(path);
  if (k.empty()) return Status::Failed(kErrorPathNotFound);
  if (nodes_.count(k)) return Status::Failed(kErrorAlreadyExists);
  if (failCreate.count(k)) return Status::Failed(kErrorAccessDenied);
  const std::string parent = Parent(k);
  if (parent.empty() || !DirectoryExists(parent)) return Status::Failed(kErrorPathNotFound);
  log.push_back("mkdir " + TrimSlashes(path));
  Node& n = nodes_[k];
  n.path = TrimSlashes(path);
  n.dir = true;
  return Status::Ok();
}

Status FakeFiles::ForceDirectories(const std::string& path) {
  const std::string full = TrimSlashes(path);
  if (Key(full).empty()) return Status::Failed(kErrorPathNotFound);
  // The missing folders, deepest first; made from the top down and taken
  // away again when one of them cannot be made.
  std::vector<std::string> missing;
  // Walks up one parent at a time, cutting `full` to the length of the parent key, until a folder
  // exists. For "C:\a\b\c" with only "C:", `missing` is [C:\a\b\c, C:\a\b, C:\a].
  for (std::string at = full; !at.empty() && !DirectoryExists(at); at = full.substr(0, Parent(Key(at)).size()))
    missing.push_back(at);
  for (size_t i = missing.size(); i-- > 0;) {
    const Status made = CreateDir(missing[i]);
    if (made) continue;
    // Removes the folders made by this call. In the example, a failure at C:\a\b removes C:\a
    // again.
    for (size_t above = i + 1; above < missing.size(); ++above) {
      log.push_back("rmdir " + missing[above]);
      nodes_.erase(Key(missing[above]));
    }
    return made;
  }
  return Status::Ok();
}

namespace {
// '*' matches any run, even an empty one; '?' matches one character. The match is case-sensitive,
// so callers pass lowered text.
bool WildMatch(const char* pat, const char* s) {
  if (*pat == 0) return *s == 0;
  if (*pat == '*') return WildMatch(pat + 1, s) || (*s && WildMatch(pat, s + 1));
  if (*s == 0) return false;
  return (*pat == '?' || *pat == *s) && WildMatch(pat + 1, s + 1);
}
}  // namespace

// Lists only the direct children of the pattern's folder. Each child is matched by its lowered
// long name or lowered short name. A missing folder lists as empty with success.
Status FakeFiles::ListDir(const std::string& pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  const std::string k = Key(pattern);
  const std::string folder = Parent(k);
  if (CannotLook(folder)) return Status::Failed("list folder", kErrorAccessDenied);
  const std::string mask = k.substr(folder.size() + 1);
  for (const auto& [key, node] : nodes_) {
    if (Parent(key) != folder) continue;
    const std::string name = key.substr(folder.size() + 1);
    if (WildMatch(mask.c_str(), name.c_str()) ||
        (!node.shortName.empty() && WildMatch(mask.c_str(), Lower(node.shortName).c_str())))
      entries.push_back({node.path.substr(node.path.size() - name.size()), node.dir,
                         node.dir ? 0 : node.data.size()});
  }
  return Status::Ok();
}

std::vector<std::string> FakeFiles::ListNames(const std::string& pattern) {
  std::vector<std::string> names;
  std::vector<DirEntry> entries;
  ListDir(pattern, entries);
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

Status FakeFiles::ReadFile(const std::string& path, std::string& data, size_t limit) {
  // Counts every call, failed ones included. The read checks, in order: missing, folder, locked,
  // then the limit.
  ++readCount;
  data.clear();
  Node* n = Get(path);
  if (!n) return Status::Failed(kErrorFileNotFound);
  if (n->dir) return Status::Failed(kErrorAccessDenied);
  if (n->locked) return Status::Failed(kErrorSharingViolation);
  if (n->data.size() > limit) return Status::Failed(kErrorFileTooLarge);
  data = n->data;
  return Status::Ok();
}

namespace {

// A fake file kept open: its node counts the holders.
class FakeOpenFile : public IOpenFile {
 public:
  // The node must exist when the handle is made; the destructor tolerates a node removed since
  // then.
  FakeOpenFile(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {
    ++files_.Get(path_)->held;
  }
  ~FakeOpenFile() override {
    if (FakeFiles::Node* n = files_.Get(path_)) --n->held;
  }

 private:
  FakeFiles& files_;
  std::string path_;
};

}  // namespace

Status FakeFiles::ReadFileHeld(const std::string& path, std::string& data, size_t limit,
                               std::unique_ptr<IOpenFile>& held) {
  held.reset();
  // Records how many holders the node had before this open. The handle is only made after the read
  // succeeds.
  if (Node* n = Get(path)) n->heldAtLastOpen = n->held;
  if (const Status read = ReadFile(path, data, limit); !read) return read;
  held = std::make_unique<FakeOpenFile>(*this, path);
  return Status::Ok();
}

Status FakeFiles::ReadPart(const std::string& path, uint64_t offset, size_t count, std::string& data) {
  data.clear();
  Node* n = Get(path);
  if (!n) return Status::Failed(kErrorFileNotFound);
  if (n->dir || n->locked) return Status::Failed(n->dir ? kErrorAccessDenied : kErrorSharingViolation);
  // An offset at or past the end gives empty data with success; substr clips the count.
  if (offset < n->data.size()) data = n->data.substr(offset, count);
  return Status::Ok();
}

namespace {

// What Windows answers for a node that cannot be written, removed or replaced.
Status Refusal(const FakeFiles::Node& n) {
  // A node in use answers a sharing violation; any other refusal is access denied.
  return Status::Failed(n.InUse() ? kErrorSharingViolation : kErrorAccessDenied);
}

}  // namespace

Status FakeFiles::WriteFile(const std::string& path, const void* data, size_t size, bool flush) {
  const std::string k = Key(path);
  Node* n = Get(path);
  // Folders, nodes in use and read-only nodes are refused before the parent is checked.
  if (n && (n->dir || n->InUse() || n->readOnly)) return Refusal(*n);
  if (!DirectoryExists(Parent(k))) return Status::Failed(kErrorPathNotFound);
  if (failWrite.count(k)) {
    // A path in failWrite is left as an empty file, and the call answers disk full.
    AddFile(path, std::string());  // created, then the write fails
    return Status::Failed(kErrorDiskFull);
  }
  log.push_back("write " + path);
  // A rewrite keeps the node's stored spelling and clears its version text.
  Node& node = AddFile(n ? n->path : path, std::string(static_cast<const char*>(data), size));
  node.version.clear();
  if (flush) log.push_back("flush " + path);
  return Status::Ok();
}

Status FakeFiles::WriteNewFile(const std::string& path, const void* data, size_t size, bool flush) {
  if (Get(path)) return Status::Failed(kErrorFileExists);
  const Status written = WriteFile(path, data, size, flush);
  // Removes a node this call made but could not fill, such as the empty file left by failWrite.
  if (!written && Get(path)) nodes_.erase(Key(path));  // made here, not filled
  return written;
}

Status FakeFiles::RemoveFile(const std::string& path) {
  Node* n = Get(path);
  if (!n) return Status::Failed(kErrorFileNotFound);
  if (n->dir || n->InUse() || n->readOnly) return Refusal(*n);
  log.push_back("delete " + path);
  nodes_.erase(Key(path));
  return Status::Ok();
}

Status FakeFiles::MoveFileOver(const std::string& from, const std::string& to) {
  Node* src = Get(from);
  Node* dst = Get(to);
  if (!src) return Status::Failed(kErrorFileNotFound);
  // A read-only source may move. A destination that is a folder, in use or read-only is refused.
  if (src->dir || src->InUse()) return Refusal(*src);
  if (dst && (dst->dir || dst->InUse() || dst->readOnly)) return Refusal(*dst);
  log.push_back("replace " + from + ">" + to);
  // The moved node keeps its data and flags, and takes the destination's spelling when the
  // destination already existed.
  Node moved = *src;
  moved.path = dst ? dst->path : to;
  nodes_.erase(Key(from));
  nodes_[Key(to)] = moved;
  return Status::Ok();
}

Status FakeFiles::RemoveEmptyDir(const std::string& path) {
  const std::string k = Key(path);
  Node* n = Get(path);
  if (!n) return Status::Failed(kErrorFileNotFound);
  if (!n->dir) return Status::Failed(kErrorDirectory);
  // Any node below the folder makes it not empty; this is checked before whether the folder is in
  // use.
  for (const auto& [key, node] : nodes_)
    if (key.compare(0, k.size() + 1, k + "\\") == 0) return Status::Failed(kErrorDirNotEmpty);
  if (n->InUse()) return Refusal(*n);
  log.push_back("rmdir " + path);
  nodes_.erase(k);
  return Status::Ok();
}

bool FakeFiles::RemoveTree(const std::string& path) {
  const std::string k = Key(path);
  if (!DirectoryExists(k)) return false;
  // Walks in key order and stops at the first locked node inside. Nodes visited before it are
  // already gone by then.
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    const bool inside = it->first == k || it->first.compare(0, k.size() + 1, k + "\\") == 0;
    if (inside && it->second.locked) return false;
    it = inside ? nodes_.erase(it) : std::next(it);
  }
  log.push_back("rmtree " + path);
  return true;
}

Status FakeFiles::SetCurrentDir(const std::string& path) {
  if (const Status there = DirectoryExists(path); !there) return there;
  currentDir = path;
  return Status::Ok();
}

Status FakeFiles::FileVersionText(const std::string& path, std::string& text) {
  text.clear();
  if (CannotLook(path)) return Status::Failed("open", kErrorAccessDenied);
  Node* n = Get(path);
  if (!n) return Status::Failed("open", kErrorFileNotFound);
  // A folder answers with empty text and success.
  if (!n->dir) text = n->version;
  return Status::Ok();
}

namespace {

// A folder held through the fake: its node counts the holders, and every
// name is reached as the folder's path and the name.
class FakeFolder : public IFolder {
 public:
  // The folder's node must exist. Every holder adds one to `held` until it is destroyed.
  FakeFolder(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {
    ++files_.Get(path_)->held;
    files_.log.push_back("hold " + path_);
  }
  ~FakeFolder() override {
    if (FakeFiles::Node* n = files_.Get(path_)) --n->held;
  }
  const std::string& Path() const override { return path_; }

  Status OpenFolder(const std::string& name, bool create, std::unique_ptr<IFolder>& folder) override {
    folder.reset();
    // Only plain names are taken, so every path is built by At from this folder.
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    const std::string path = At(name);
    FakeFiles::Node* n = files_.Get(path);
    if (!n && create) {
      if (const Status made = files_.CreateDir(path); !made) return made;
      n = files_.Get(path);
    }
    if (!n) return Status::Failed(kErrorFileNotFound);
    // A link is refused before the folder check.
    if (n->link) return Status::Failed(kErrorStoppedOnSymlink);
    if (!n->dir) return Status::Failed(kErrorDirectory);
    folder = std::make_unique<FakeFolder>(files_, n->path);
    return Status::Ok();
  }
  Status List(std::vector<DirEntry>& entries) override {
    return files_.ListDir(path_ + "\\*", entries);
  }
  Status Kind(const std::string& name, EntryKind& kind) override {
    kind = EntryKind::None;
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    if (const FakeFiles::Node* n = files_.Get(At(name)))
      kind = n->link ? EntryKind::Link : n->dir ? EntryKind::Folder : EntryKind::File;
    return Status::Ok();
  }
  Status ReadFile(const std::string& name, std::string& data, size_t limit) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    const FakeFiles::Node* n = files_.Get(At(name));
    if (!n) return Status::Failed(kErrorFileNotFound);
    // The limit is tested here before the locked check in FakeFiles::ReadFile.
    if (n->data.size() > limit) return Status::Failed(kErrorFileTooLarge);
    return files_.ReadFile(At(name), data, limit);
  }
  Status WriteNewFile(const std::string& name, const void* data, size_t size, bool flush) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    return files_.WriteNewFile(At(name), data, size, flush);
  }
  Status MoveOver(const std::string& from, const std::string& to) override {
    if (!IsPlainName(from, kMaxPathLength) || !IsPlainName(to, kMaxPathLength))
      return Status::Failed(kErrorInvalidName);
    // Refuses a link or read-only destination here; the source is not checked for a link.
    const FakeFiles::Node* n = files_.Get(At(to));
    if (n && n->link) return Status::Failed(kErrorStoppedOnSymlink);
    if (n && n->readOnly) return Status::Failed(kErrorAccessDenied);
    return files_.MoveFileOver(At(from), At(to));
  }
  Status RemoveFile(const std::string& name) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    const FakeFiles::Node* n = files_.Get(At(name));
    if (n && n->link) return Status::Failed(kErrorStoppedOnSymlink);
    return files_.RemoveFile(At(name));
  }
  Status OverwriteFile(const std::string& name, const void* data, size_t size) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    // The name must exist already. The write is never flushed.
    const FakeFiles::Node* n = files_.Get(At(name));
    if (!n) return Status::Failed(kErrorFileNotFound);
    if (n->link) return Status::Failed(kErrorStoppedOnSymlink);
    return files_.WriteFile(At(name), data, size, false);
  }
  Status RemoveName(const std::string& name) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    // No link check, unlike RemoveFile above.
    return files_.RemoveFile(At(name));
  }
  Status RemoveFolder(const std::string& name) override {
    if (!IsPlainName(name, kMaxPathLength)) return Status::Failed(kErrorInvalidName);
    const FakeFiles::Node* n = files_.Get(At(name));
    if (n && n->link) return Status::Failed(kErrorStoppedOnSymlink);
    return files_.RemoveEmptyDir(At(name));
  }

 private:
  // Joins with one backslash; plain names contain no separator.
  std::string At(const std::string& name) const { return path_ + "\\" + name; }
  FakeFiles& files_;
  std::string path_;
};

}  // namespace

Status FakeFiles::OpenFolder(const std::string& path, std::unique_ptr<IFolder>& folder) {
  folder.reset();
  Node* n = Get(path);
  if (!n) return Status::Failed(kErrorFileNotFound);
  if (n->link) return Status::Failed(kErrorStoppedOnSymlink);
  if (!n->dir) return Status::Failed(kErrorDirectory);
  // The handle takes the node's stored spelling, not the one asked for.
  folder = std::make_unique<FakeFolder>(*this, n->path);
  return Status::Ok();
}

// ---------------------------------------------------------------- resources

void FakeResources::Add(const std::string& type, const std::string& name, const std::string& bytes) {
  // Type and name are lowered, so lookups ignore case; adding the same pair again replaces the
  // bytes.
  res_[{Lower(type), Lower(name)}] = bytes;
}

Status FakeResources::Find(const std::string& type, const std::string& name, ResourceBytes& bytes) {
  auto it = res_.find({Lower(type), Lower(name)});
  if (it == res_.end()) return Status::Failed("find resource", kErrorResourceNotFound);
  // Points into the stored string, which lives until that entry is replaced or the object is
  // destroyed.
  bytes.data = it->second.data();
  bytes.size = it->second.size();
  return Status::Ok();
}

// ---------------------------------------------------------------- boxes, shell, system

int FakeBoxes::Show(const BoxRequest& box) {
  shown.push_back(box);
  // The callback wins; next come the queued answers, first in first out; otherwise a yes/no box
  // answers yes and any other box answers OK.
  if (answer) return answer(box);
  if (!answers.empty()) {
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return (box.flags & 0xF) == kMbYesNo ? kIdYes : kIdOk;
}

Status FakeShell::CreateShortcut(const std::string& target, const std::string& linkPath,
                                 const std::string& arguments, const std::string& description,
                                 int iconIndex) {
  // The folder part of the link path must exist. The link file's data is "LINK " followed by the
  // target, which ShortcutTarget reads back.
  const size_t slash = linkPath.rfind('\\');
  if (slash == std::string::npos || !files_.DirectoryExists(linkPath.substr(0, slash)))
    return Status::Failed("save shell link", kErrorPathNotFound);
  files_.AddFile(linkPath, "LINK " + target);
  links.push_back({target, linkPath, arguments, description, iconIndex});
  return Status::Ok();
}

Status FakeShell::ProgramsFolder(bool allUsers, std::string& folder) {
  folder = allUsers ? commonPrograms : programs;
  // An empty folder setting answers path not found.
  return folder.empty() ? Status::Failed("programs folder", kErrorPathNotFound) : Status::Ok();
}

Status FakeShell::ShortcutTarget(const std::string& link, std::string& target) {
  target.clear();
  FakeFiles::Node* n = files_.Get(link);
  if (!n || n->dir) return Status::Failed(kErrorFileNotFound);
  if (n->data.rfind("LINK ", 0) != 0) return Status::Failed(kErrorInvalidData);
  // Skips the five characters of "LINK ".
  target = n->data.substr(5);
  return Status::Ok();
}

Status FakeShell::StartProgramAsUser(const std::string& program, const std::string& directory,
                                     const std::string& expected, ProgramStart& start) {
  FakeFiles::Node* n = files_.Get(program);
  // The program file's data must equal `expected`, and a desktop shell must be present, before the
  // start is recorded.
  if (!n || n->dir || n->data != expected) {
    refused.push_back(program);
    start = ProgramStart::NotStarted;
    return Status::Failed("compare program file", kErrorInvalidData);
  }
  if (!desktopShell) {
    refused.push_back(program);
    start = ProgramStart::NoDesktopShell;
    return Status::Failed("find desktop shell", kErrorNotFound);
  }
  opened.emplace_back(program, directory);
  start = ProgramStart::Started;
  return Status::Ok();
}

void FakeSystem::Sleep(uint32_t ms) {
  sleeps.push_back(ms);
  log.push_back("sleep " + std::to_string(ms));
  // The hook lets a test change the machine while the code waits.
  if (onSleep) onSleep(ms);
}

Status FakeSystem::MappingExisted(const std::string& name, uint32_t size, bool& existed) {
  log.push_back("probe " + name + " " + std::to_string(size));
  // Always succeeds and answers the `mappingExists` flag.
  existed = mappingExists;
  return Status::Ok();
}

Status FakeSystem::PostQuitToWindow(const std::string& className) {
  if (!windowExists) return Status::Failed("find window", kErrorNotFound);
  log.push_back("quit " + className);
  return Status::Ok();
}

void FakeProgress::ShowProgress(const std::string& caption, const std::string& text) {
  visible = true;
  log.push_back("show " + caption + "|" + text);
}
void FakeProgress::SetProgressCaption(const std::string& caption) { log.push_back("caption " + caption); }
void FakeProgress::SetProgressText(const std::string& text) { log.push_back("text " + text); }
void FakeProgress::SetProgressRange(int limit) { log.push_back("range " + std::to_string(limit)); }
void FakeProgress::SetProgressPosition(int position) { log.push_back("pos " + std::to_string(position)); }
void FakeProgress::HideProgress() {
  visible = false;
  log.push_back("hide");
}

void FakeWizard::Run(Setup& setup) {
  ++runs;
  if (script) script(setup);
}

Setup& FakeMachine::Start() {
  // Replaces any earlier Setup, which is destroyed along with references to it.
  setup = std::make_unique<Setup>(platform);
  InitSetupState(*setup);
  return *setup;
}

// Seeds the folder values and matching folders. The user's Programs folder exists only because
// adding Startup creates its parents. Values have no trailing backslash; ReadFolder adds it.
void FakeMachine::StandardMachine() {
  const std::string sys = kSystemKeyPath;
  registry.PutString(RegRoot::LocalMachine, sys, "ProgramFilesDir", "C:\\Program Files");
  const std::string shell = kShellFoldersKeyPath;
  registry.PutString(RegRoot::LocalMachine, shell, "Common Desktop", "C:\\Users\\Public\\Desktop");
  registry.PutString(RegRoot::LocalMachine, shell, "Common Programs",
                     "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  registry.PutString(RegRoot::CurrentUser, shell, "Programs",
                     "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs");
  registry.PutString(RegRoot::CurrentUser, shell, "Desktop", "C:\\Users\\me\\Desktop");
  registry.PutString(RegRoot::CurrentUser, shell, "Startup",
                     "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
  files.AddDir("C:\\Program Files");
  files.AddDir("C:\\Users\\Public\\Desktop");
  files.AddDir("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  files.AddDir("C:\\Users\\me\\Desktop");
  files.AddDir("C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
}

}  // namespace sylv::fakes
