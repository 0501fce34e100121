// File-backed registry (see registry.h).
//
// File format of one root ("HKCU.reg", "HKCR.reg", "HKLM.reg"), UTF-8 text:
//
//   kv-registry 1
//   key "Software\\Ostrand\\Kelvora"
//   val "" sz "default text"
//   val "Count" dword 1
//   val "Path" expand_sz "%HOME%\\files"
//   val "Blob" binary "0a0bff"
//   val "Odd" type:11 "0102"
//
// The first line names the format. A "key" line gives the full path of a key
// (components separated by one backslash) and makes it the current key; the
// "val" lines below it are that key's values: quoted name, type word, data.
// Texts (sz, expand_sz) are quoted strings; dword is a decimal number;
// binary and "type:N" data are quoted hexadecimal bytes. Quoted strings use
// the escapes \\ \" \n \r \t and \xHH. Blank lines and lines beginning with
// '#' are ignored. Anything else makes the whole file damaged.

#include "win32/registry.h"

#include "win32/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

struct KvRegKey {
    int root;
    std::string path; // stored-case components joined by '\'; empty for the root
    bool predefined;
};

namespace {

KvRegKey gClassesRoot{0, "", true};
KvRegKey gCurrentUser{1, "", true};
KvRegKey gLocalMachine{2, "", true};

const char* const kRootFiles[3] = {"HKCR.reg", "HKCU.reg", "HKLM.reg"};
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxValueName = 16383;

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Node {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Node>> children;
};

int lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int compareBlind(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = lowerAscii(static_cast<unsigned char>(a[i])) -
                      lowerAscii(static_cast<unsigned char>(b[i]));
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Node* findChild(Node& n, const std::string& name)
{
    for (auto& c : n.children)
        if (compareBlind(c->name, name) == 0)
            return c.get();
    return nullptr;
}

Node* addChild(Node& n, const std::string& name)
{
    auto it = std::find_if(n.children.begin(), n.children.end(),
                           [&](const auto& c) { return compareBlind(c->name, name) > 0; });
    auto node = std::make_unique<Node>();
    node->name = name;
    Node* raw = node.get();
    n.children.insert(it, std::move(node));
    return raw;
}

Value* findValue(Node& n, const std::string& name)
{
    for (auto& v : n.values)
        if (compareBlind(v.name, name) == 0)
            return &v;
    return nullptr;
}

void putValue(Node& n, Value v)
{
    if (Value* old = findValue(n, v.name)) {
        old->type = v.type;
        old->data = std::move(v.data);
        return;
    }
    auto it = std::find_if(n.values.begin(), n.values.end(),
                           [&](const Value& x) { return compareBlind(x.name, v.name) > 0; });
    n.values.insert(it, std::move(v));
}

// Splits a key path into its components; empty components are dropped.
bool splitPath(const char* text, std::vector<std::string>& out)
{
    out.clear();
    if (!text)
        return true;
    std::string part;
    for (const char* p = text;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) {
                if (part.size() > kMaxKeyName)
                    return false;
                out.push_back(part);
                part.clear();
            }
            if (*p == '\0')
                break;
        } else {
            part.push_back(*p);
        }
    }
    return true;
}

std::string joinPath(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty())
            s.push_back('\\');
        s += p;
    }
    return s;
}

Node* walk(Node& root, const std::vector<std::string>& parts, std::vector<std::string>* storedCase = nullptr)
{
    Node* n = &root;
    for (const auto& p : parts) {
        n = findChild(*n, p);
        if (!n)
            return nullptr;
        if (storedCase)
            storedCase->push_back(n->name);
    }
    return n;
}

// ---- quoting -------------------------------------------------------------

std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one token at pos: a quoted string (unescaped into out, quoted = true)
// or a bare word. False on a malformed token or at the end of the line.
bool readToken(const std::string& line, std::size_t& pos, std::string& out, bool& quoted)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size())
        return false;
    out.clear();
    if (line[pos] != '"') {
        quoted = false;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            out.push_back(line[pos++]);
        return true;
    }
    quoted = true;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        switch (e) {
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x': {
            if (pos + 2 > line.size())
                return false;
            int h = hexDigit(line[pos]), l = hexDigit(line[pos + 1]);
            if (h < 0 || l < 0)
                return false;
            out.push_back(static_cast<char>(h * 16 + l));
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false; // unterminated
}

std::string toHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

bool fromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int h = hexDigit(hex[i]), l = hexDigit(hex[i + 1]);
        if (h < 0 || l < 0)
            return false;
        out.push_back(static_cast<char>(h * 16 + l));
    }
    return true;
}

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// ---- file I/O ------------------------------------------------------------

bool parse(std::istream& in, Node& root)
{
    std::string line;
    if (!std::getline(in, line))
        return true; // an empty file is an empty root
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line != "kv-registry 1")
        return false;
    Node* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t pos = 0;
        std::string word, a, b, c;
        bool q = false;
        if (!readToken(line, pos, word, q))
            continue; // blank line
        if (!q && word[0] == '#')
            continue;
        if (q)
            return false;
        if (word == "key") {
            if (!readToken(line, pos, a, q) || !q)
                return false;
            std::vector<std::string> parts;
            if (!splitPath(a.c_str(), parts) || a.find('\0') != std::string::npos)
                return false;
            current = &root;
            for (const auto& p : parts) {
                Node* child = findChild(*current, p);
                current = child ? child : addChild(*current, p);
            }
        } else if (word == "val") {
            if (!current)
                return false;
            if (!readToken(line, pos, a, q) || !q || a.size() > kMaxValueName)
                return false;
            if (!readToken(line, pos, b, q) || q)
                return false;
            if (!readToken(line, pos, c, q))
                return false;
            Value v;
            v.name = a;
            if (b == "sz" || b == "expand_sz") {
                if (!q)
                    return false;
                v.type = b == "sz" ? REG_SZ : REG_EXPAND_SZ;
                v.data = c;
            } else if (b == "dword") {
                if (q || c.empty())
                    return false;
                char* end = nullptr;
                errno = 0;
                unsigned long long n = std::strtoull(c.c_str(), &end, 10);
                if (*end != '\0' || errno != 0 || n > 0xffffffffull || c[0] == '-')
                    return false;
                DWORD d = static_cast<DWORD>(n);
                v.type = REG_DWORD;
                v.data.assign(reinterpret_cast<const char*>(&d), 4);
            } else if (b == "binary" || b.rfind("type:", 0) == 0) {
                if (!q || !fromHex(c, v.data))
                    return false;
                if (b == "binary") {
                    v.type = REG_BINARY;
                } else {
                    char* end = nullptr;
                    unsigned long n = std::strtoul(b.c_str() + 5, &end, 10);
                    if (*end != '\0' || b.size() == 5 || n > 0xffff)
                        return false;
                    v.type = static_cast<DWORD>(n);
                }
            } else {
                return false;
            }
            std::string rest;
            if (readToken(line, pos, rest, q))
                return false;
            putValue(*current, std::move(v));
        } else {
            return false;
        }
    }
    return true;
}

void writeNode(std::ostream& out, const Node& n, const std::string& path)
{
    if (!path.empty() || !n.values.empty()) {
        out << "key " << quote(path) << '\n';
        for (const auto& v : n.values) {
            out << "val " << quote(v.name) << ' ';
            if (isText(v.type)) {
                out << (v.type == REG_SZ ? "sz " : "expand_sz ") << quote(v.data);
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                DWORD d;
                std::memcpy(&d, v.data.data(), 4);
                out << "dword " << d;
            } else if (v.type == REG_BINARY) {
                out << "binary \"" << toHex(v.data) << '"';
            } else {
                out << "type:" << v.type << " \"" << toHex(v.data) << '"';
            }
            out << '\n';
        }
    }
    for (const auto& c : n.children)
        writeNode(out, *c, path.empty() ? c->name : path + "\\" + c->name);
}

std::string rootFile(int root)
{
    return kvRegistryFolder() + "/" + kRootFiles[root];
}

// flock on the folder's lock file; a shared lock for reading, an exclusive
// one for changing. Reading a folder that does not exist needs no lock.
class FolderLock {
public:
    FolderLock(bool exclusive)
    {
        const std::string folder = kvRegistryFolder();
        if (exclusive)
            kvMakeFolders(folder);
        fd_ = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        }
        ok_ = fd_ >= 0 || !exclusive;
    }
    ~FolderLock()
    {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

LONG load(int root, Node& tree)
{
    std::ifstream in(rootFile(root), std::ios::binary);
    if (!in)
        return ERROR_SUCCESS; // no file yet: an empty root
    return parse(in, tree) ? ERROR_SUCCESS : ERROR_BADDB;
}

LONG save(int root, const Node& tree)
{
    const std::string path = rootFile(root);
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return ERROR_WRITE_FAULT;
        out << "kv-registry 1\n";
        writeNode(out, tree, "");
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return ERROR_WRITE_FAULT;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

template <class F>
LONG inspect(int root, F&& f)
{
    FolderLock lock(false);
    Node tree;
    LONG r = load(root, tree);
    if (r != ERROR_SUCCESS)
        return r;
    return f(tree);
}

template <class F>
LONG modify(int root, F&& f)
{
    FolderLock lock(true);
    if (!lock.ok())
        return ERROR_ACCESS_DENIED;
    Node tree;
    LONG r = load(root, tree);
    if (r != ERROR_SUCCESS)
        return r;
    bool changed = false;
    r = f(tree, changed);
    if (r == ERROR_SUCCESS && changed)
        r = save(root, tree);
    return r;
}

bool validKey(HKEY k)
{
    return k != nullptr && k->root >= 0 && k->root <= 2;
}

// The component list of key\subKey.
bool fullPath(HKEY key, const char* subKey, std::vector<std::string>& parts)
{
    std::vector<std::string> base, sub;
    if (!splitPath(key->path.c_str(), base) || !splitPath(subKey, sub))
        return false;
    base.insert(base.end(), sub.begin(), sub.end());
    parts = std::move(base);
    return true;
}

HKEY newHandle(int root, const std::vector<std::string>& stored)
{
    return new KvRegKey{root, joinPath(stored), false};
}

std::string valueName(const char* name)
{
    return name ? std::string(name) : std::string();
}

void copyTree(const Node& from, Node& to)
{
    for (const auto& v : from.values)
        putValue(to, v);
    for (const auto& c : from.children) {
        Node* t = findChild(to, c->name);
        copyTree(*c, t ? *t : *addChild(to, c->name));
    }
}

// Copies the value's data to the caller's buffer by the Win32 rules.
LONG giveData(const Value& v, DWORD* type, BYTE* data, DWORD* size)
{
    std::string bytes = v.data;
    if (isText(v.type) && (bytes.empty() || bytes.back() != '\0'))
        bytes.push_back('\0');
    if (type)
        *type = v.type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD need = static_cast<DWORD>(bytes.size());
    if (data && *size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, bytes.data(), need);
    *size = need;
    return ERROR_SUCCESS;
}

} // namespace

HKEY const HKEY_CLASSES_ROOT = &gClassesRoot;
HKEY const HKEY_CURRENT_USER = &gCurrentUser;
HKEY const HKEY_LOCAL_MACHINE = &gLocalMachine;

std::string kvRegistryFolder()
{
    const char* v = std::getenv("KV_REGISTRY");
    if (v && *v)
        return v;
    return kvUserConfigFolder() + "/registry";
}

LONG RegCreateKeyExA(HKEY parent, const char* subKey, HKEY* result, DWORD* disposition)
{
    if (!validKey(parent) || !result)
        return !result ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::vector<std::string> parts;
    if (!fullPath(parent, subKey, parts))
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> stored;
    bool created = false;
    LONG r = modify(parent->root, [&](Node& tree, bool& changed) {
        Node* n = &tree;
        for (const auto& p : parts) {
            Node* c = findChild(*n, p);
            if (!c) {
                c = addChild(*n, p);
                created = changed = true;
            }
            stored.push_back(c->name);
            n = c;
        }
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    *result = newHandle(parent->root, stored);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY parent, const char* subKey, HKEY* result)
{
    if (!validKey(parent) || !result)
        return !result ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::vector<std::string> parts, stored;
    if (!fullPath(parent, subKey, parts))
        return ERROR_INVALID_PARAMETER;
    LONG r = inspect(parent->root, [&](Node& tree) {
        return walk(tree, parts, &stored) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (r == ERROR_SUCCESS)
        *result = newHandle(parent->root, stored);
    return r;
}

LONG RegCloseKey(HKEY key)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (!key->predefined)
        delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    if ((size > 0 && !data) || valueName(name).size() > kMaxValueName)
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != 4)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    Value v;
    v.name = valueName(name);
    v.type = type;
    v.data.assign(reinterpret_cast<const char*>(data), size);
    if (isText(type)) {
        const std::size_t nul = v.data.find('\0');
        if (nul != std::string::npos)
            v.data.resize(nul);
    }
    return modify(key->root, [&](Node& tree, bool& changed) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        putValue(*n, std::move(v));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    return inspect(key->root, [&](Node& tree) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        Value* v = findValue(*n, valueName(name));
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        return giveData(*v, type, data, size);
    });
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    return modify(key->root, [&](Node& tree, bool& changed) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        const std::string want = valueName(name);
        auto it = std::find_if(n->values.begin(), n->values.end(),
                               [&](const Value& v) { return compareBlind(v.name, want) == 0; });
        if (it == n->values.end())
            return ERROR_FILE_NOT_FOUND;
        n->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

static LONG deleteKey(HKEY parent, const char* subKey, bool tree)
{
    if (!validKey(parent))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (!fullPath(parent, subKey, parts))
        return ERROR_INVALID_PARAMETER;
    const bool subtreeOnly = tree && (subKey == nullptr || *subKey == '\0');
    if (parts.empty() && !subtreeOnly)
        return ERROR_ACCESS_DENIED; // a root is never deleted
    return modify(parent->root, [&](Node& root, bool& changed) {
        if (subtreeOnly) {
            Node* n = walk(root, parts);
            if (!n)
                return ERROR_KEY_DELETED;
            changed = !n->children.empty() || !n->values.empty();
            n->children.clear();
            n->values.clear();
            return ERROR_SUCCESS;
        }
        std::vector<std::string> up(parts.begin(), parts.end() - 1);
        Node* owner = walk(root, up);
        if (!owner)
            return ERROR_FILE_NOT_FOUND;
        auto it = std::find_if(owner->children.begin(), owner->children.end(),
                               [&](const auto& c) { return compareBlind(c->name, parts.back()) == 0; });
        if (it == owner->children.end())
            return ERROR_FILE_NOT_FOUND;
        if (!tree && !(*it)->children.empty())
            return ERROR_ACCESS_DENIED;
        owner->children.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyA(HKEY parent, const char* subKey)
{
    return deleteKey(parent, subKey, false);
}

LONG RegDeleteTreeA(HKEY parent, const char* subKey)
{
    return deleteKey(parent, subKey, true);
}

LONG RegCopyTreeA(HKEY src, const char* subKey, HKEY dest)
{
    if (!validKey(src) || !validKey(dest))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> from, to;
    if (!fullPath(src, subKey, from) || !fullPath(dest, nullptr, to))
        return ERROR_INVALID_PARAMETER;
    // Take a copy of the source first: source and destination may share a
    // root, and the destination may lie below the source.
    Node copy;
    LONG r = inspect(src->root, [&](Node& tree) {
        Node* n = walk(tree, from);
        if (!n)
            return ERROR_FILE_NOT_FOUND;
        copyTree(*n, copy);
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    return modify(dest->root, [&](Node& tree, bool& changed) {
        Node* n = walk(tree, to);
        if (!n)
            return ERROR_KEY_DELETED;
        copyTree(copy, *n);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLen)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    if (!name || !nameLen)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    return inspect(key->root, [&](Node& tree) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        if (index >= n->children.size())
            return ERROR_NO_MORE_ITEMS;
        const std::string& s = n->children[index]->name;
        if (*nameLen < s.size() + 1)
            return ERROR_MORE_DATA;
        std::memcpy(name, s.c_str(), s.size() + 1);
        *nameLen = static_cast<DWORD>(s.size());
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLen, DWORD* type, BYTE* data,
                   DWORD* dataLen)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    if (!name || !nameLen)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    return inspect(key->root, [&](Node& tree) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        if (index >= n->values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = n->values[index];
        if (*nameLen < v.name.size() + 1)
            return ERROR_MORE_DATA;
        std::memcpy(name, v.name.c_str(), v.name.size() + 1);
        *nameLen = static_cast<DWORD>(v.name.size());
        return giveData(v, type, data, dataLen);
    });
}

LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                      DWORD* maxValueNameLen, DWORD* maxValueLen)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    if (!fullPath(key, nullptr, parts))
        return ERROR_INVALID_PARAMETER;
    return inspect(key->root, [&](Node& tree) {
        Node* n = walk(tree, parts);
        if (!n)
            return ERROR_KEY_DELETED;
        DWORD mk = 0, mv = 0, md = 0;
        for (const auto& c : n->children)
            mk = std::max<DWORD>(mk, static_cast<DWORD>(c->name.size()));
        for (const auto& v : n->values) {
            mv = std::max<DWORD>(mv, static_cast<DWORD>(v.name.size()));
            md = std::max<DWORD>(md, static_cast<DWORD>(v.data.size() + (isText(v.type) ? 1 : 0)));
        }
        if (subKeys)
            *subKeys = static_cast<DWORD>(n->children.size());
        if (maxSubKeyLen)
            *maxSubKeyLen = mk;
        if (values)
            *values = static_cast<DWORD>(n->values.size());
        if (maxValueNameLen)
            *maxValueNameLen = mv;
        if (maxValueLen)
            *maxValueLen = md;
        return ERROR_SUCCESS;
    });
}

LONG kvRegExportTree(HKEY key, const char* subKey, const char* filePath)
{
    if (!validKey(key))
        return ERROR_INVALID_HANDLE;
    if (!filePath)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> parts;
    if (!fullPath(key, subKey, parts))
        return ERROR_INVALID_PARAMETER;
    std::ostringstream text;
    LONG r = inspect(key->root, [&](Node& tree) {
        std::vector<std::string> stored;
        Node* n = walk(tree, parts, &stored);
        if (!n)
            return ERROR_FILE_NOT_FOUND;
        text << "kv-registry 1\n";
        // Write the subtree with its full paths so the file can be read back.
        Node shell;
        Node* at = &shell;
        for (const auto& s : stored)
            at = addChild(*at, s);
        copyTree(*n, *at);
        writeNode(text, shell, "");
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS)
        return r;
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out)
        return ERROR_WRITE_FAULT;
    out << text.str();
    return out ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG kvRegImportFile(HKEY root, const char* filePath)
{
    if (!validKey(root) || !root->predefined)
        return ERROR_INVALID_HANDLE;
    if (!filePath)
        return ERROR_INVALID_PARAMETER;
    std::ifstream in(filePath, std::ios::binary);
    if (!in)
        return ERROR_FILE_NOT_FOUND;
    Node imported;
    if (!parse(in, imported))
        return ERROR_BADDB;
    return modify(root->root, [&](Node& tree, bool& changed) {
        copyTree(imported, tree);
        changed = true;
        return ERROR_SUCCESS;
    });
}

bool kvRegGetString(HKEY key, const char* subKey, const char* name, std::string& out)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(key, subKey, &k) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExA(k, name, &type, nullptr, &size) == ERROR_SUCCESS && isText(type);
    if (ok) {
        std::string buf(size, '\0');
        ok = RegQueryValueExA(k, name, &type, reinterpret_cast<BYTE*>(buf.data()), &size) ==
             ERROR_SUCCESS;
        if (ok) {
            buf.resize(std::strlen(buf.c_str()));
            out = buf;
        }
    }
    RegCloseKey(k);
    return ok;
}

LONG kvRegSetString(HKEY key, const char* subKey, const char* name, const std::string& value)
{
    HKEY k = nullptr;
    LONG r = RegCreateKeyExA(key, subKey, &k);
    if (r != ERROR_SUCCESS)
        return r;
    r = RegSetValueExA(k, name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
    return r;
}
