#include "variables/unit_table.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "exchange/workareas/work_area.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/measureunit/measure_unit.h"
#include "platform/ole/ole.h"
#include "platform/xml/sax.h"
#include "variables/measure_units.h"

namespace {

// ---- writing --------------------------------------------------------------------------------

// Text content with the characters XML gives a meaning escaped.
std::string escaped(std::u16string_view key)
{
    std::string out;
    for (char c : kvUtf16ToUtf8(key)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes pieces in order; the first failure is kept and ends the writing.
class Writer {
public:
    explicit Writer(ISequentialStream* stream) : stream_(stream) {}

    Writer& operator<<(std::string_view text)
    {
        if (FAILED(failure_)) return *this;
        ULONG written = 0;
        const HRESULT hr = stream_->Write(text.data(), static_cast<ULONG>(text.size()), &written);
        if (FAILED(hr))
            failure_ = hr;
        else if (written != text.size())
            failure_ = STG_E_MEDIUMFULL;
        return *this;
    }
    Writer& operator<<(std::int32_t number) { return *this << std::string_view(std::to_string(number)); }

    HRESULT result() const { return failure_; }

private:
    ISequentialStream* stream_;
    HRESULT failure_ = S_OK;
};

// ---- reading --------------------------------------------------------------------------------

// Reads a decimal integer the way an input stream reads a long: white space
// skipped, an optional sign, digits, the rest ignored. False (field
// unchanged) when the text does not start with a number or the number does
// not fit 32 bits.
bool readInteger(const std::u16string& text, std::int32_t* out)
{
    const std::string narrow = kvUtf16ToUtf8(text);
    const char* begin = narrow.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r' || *begin == '\f' || *begin == '\v')
        ++begin;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

// The element being read: "DIMENSION" or "UNIT". The text of a child
// element is gathered over every character event the parser gives and
// used when the child ends.
class XMLnode {
public:
    virtual ~XMLnode() = default;
    virtual const char16_t* elementName() const = 0;

    int childStart(const std::u16string& name)
    {
        child_ = name;
        gathered_.clear();
        return 0;
    }
    // The node that stays current, or null when this one has ended (it is
    // committed; the caller destroys it).
    XMLnode* childEnd(const std::u16string& name)
    {
        if (name == elementName()) {
            commit();
            return nullptr;
        }
        if (name == child_) {
            text(gathered_);
            child_.clear();
            gathered_.clear();
        }
        return this;
    }
    virtual int commit() { return 0; }
    int characters(std::u16string_view chars)
    {
        if (!child_.empty()) gathered_ += chars;
        return 0;
    }
    // Attributes are ignored.
    int attribute(const std::u16string&, const std::u16string&) { return 0; }

protected:
    virtual int text(const std::u16string&) { return 0; }
    const std::u16string& child() const { return child_; }

private:
    std::u16string child_;
    std::u16string gathered_;
};

class XMLMeasureUnitnode : public XMLnode {
protected:
    int text(const std::u16string& t) override
    {
        if (child() == u"NAME")
            name_ = t;
        else if (child() == u"INDEX")
            readInteger(t, &index_);
        return 0;
    }

    std::u16string name_;
    std::int32_t index_ = 0;
};

class XMLDimensionNode final : public XMLMeasureUnitnode {
public:
    explicit XMLDimensionNode(KVMeasureUnitPersistence::DimensionMap& map) : map_(map) {}
    const char16_t* elementName() const override { return u"DIMENSION"; }
    int commit() override
    {
        map_[index_] = name_;
        return 0;
    }

private:
    KVMeasureUnitPersistence::DimensionMap& map_;
};

class XMLUnitNode final : public XMLMeasureUnitnode {
public:
    explicit XMLUnitNode(KVMeasureUnitPersistence::UnitMap& map) : map_(map) {}
    const char16_t* elementName() const override { return u"UNIT"; }
    int commit() override
    {
        map_[{index_, dimensionIndex_}] = name_;
        return 0;
    }

protected:
    int text(const std::u16string& t) override
    {
        if (child() == u"DIM_INDEX") {
            readInteger(t, &dimensionIndex_);
            return 0;
        }
        return XMLMeasureUnitnode::text(t);
    }

private:
    KVMeasureUnitPersistence::UnitMap& map_;
    std::int32_t dimensionIndex_ = 0;
};

class MUPersistenceContent : public ISAXContentHandlerImpl {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISAXContentHandler>>;

    explicit MUPersistenceContent(KVMeasureUnitPersistence* table) : table_(table) {}

    HRESULT startDocument() override { return S_OK; }
    HRESULT startElement(const OLECHAR*, int, const OLECHAR* local, int localLength, const OLECHAR*, int,
                         ISAXAttributes* attributes) override
    {
        const std::u16string name(local, static_cast<std::size_t>(localLength));
        if (node_) {
            node_->childStart(name);
        } else if (name == u"DIMENSION") {
            node_ = std::make_unique<XMLDimensionNode>(table_->dimensions());
        } else if (name == u"UNIT") {
            node_ = std::make_unique<XMLUnitNode>(table_->units());
        }
        int count = 0;
        if (node_ && attributes && SUCCEEDED(attributes->getLength(&count))) {
            for (int i = 0; i < count; ++i) {
                const OLECHAR* a = nullptr;
                const OLECHAR* v = nullptr;
                int al = 0, vl = 0;
                if (SUCCEEDED(attributes->getLocalName(i, &a, &al)) && SUCCEEDED(attributes->getValue(i, &v, &vl)))
                    node_->attribute(std::u16string(a, al), std::u16string(v, vl));
            }
        }
        return S_OK;
    }
    HRESULT endElement(const OLECHAR*, int, const OLECHAR* local, int localLength, const OLECHAR*, int) override
    {
        if (node_ && !node_->childEnd(std::u16string(local, static_cast<std::size_t>(localLength))))
            node_.reset();
        return S_OK;
    }
    HRESULT characters(const OLECHAR* chars, int length) override
    {
        if (node_) node_->characters(std::u16string_view(chars, static_cast<std::size_t>(length)));
        return S_OK;
    }

private:
    KVMeasureUnitPersistence* table_;
    std::unique_ptr<XMLnode> node_; // at most one, from its start tag to its end tag
};

std::u16string keyOf(IDispatch* item)
{
    KvComPtr<IDispatch> hold(item);
    KvBstr name;
    if (auto unit = hold.as<IMuUnitItem>()) {
        if (SUCCEEDED(unit->name(name.out()))) return std::u16string(name.get(), SysStringLen(name.get()));
    } else if (auto dim = hold.as<IMuDimension>()) {
        if (SUCCEEDED(dim->name(name.out()))) return std::u16string(name.get(), SysStringLen(name.get()));
    }
    return {};
}

// The item at a 1-based position of a collection; null when there is none.
KvComPtr<IDispatch> itemAt(IMuCollection* list, std::int32_t position)
{
    KvComPtr<IDispatch> item;
    LONG count = 0;
    if (!list || FAILED(list->count(&count)) || position < 1 || position > count) return item;
    list->item(position, item.put());
    return item;
}

// ---- the tables of the documents --------------------------------------------------------------

std::map<const void*, std::unique_ptr<KVMeasureUnitPersistence>>& tables()
{
    static std::map<const void*, std::unique_ptr<KVMeasureUnitPersistence>> all;
    return all;
}

// The document that owns the area, else the area itself.
const void* ownerOf(yrw_area_s* area)
{
    if (YrWarea* object = area ? yrw_warea_of(area) : nullptr) {
        if (IUnknown* document = object->document()) {
            KvComPtr<IUnknown> identity;
            document->QueryInterface(IID_IUnknown, identity.putVoid());
            document->Release();
            if (identity) return identity.get();
        }
    }
    return area;
}

} // namespace

KVMeasureUnitPersistence::~KVMeasureUnitPersistence()
{
    if (manager_) manager_->Release();
}

IMuManager* KVMeasureUnitPersistence::manager()
{
    if (!manager_ && (manager_ = muManager())) manager_->AddRef();
    return manager_;
}

HRESULT KVMeasureUnitPersistence::save(ISequentialStream* stream)
{
    if (!stream) return E_POINTER;
    Writer out(stream);
    out << "<DIMENSION_TABLE>" << "<VERSION>1</VERSION>" << "<DIMENSIONS>";
    for (const auto& [index, key] : dimensions_)
        out << "<DIMENSION>" << "<NAME>" << escaped(key) << "</NAME>" << "<INDEX>" << index << "</INDEX>"
            << "</DIMENSION>";
    out << "</DIMENSIONS>" << "<UNITS>";
    for (const auto& [pair, key] : units_)
        out << "<UNIT>" << "<NAME>" << escaped(key) << "</NAME>" << "<INDEX>" << pair.first << "</INDEX>"
            << "<DIM_INDEX>" << pair.second << "</DIM_INDEX>" << "</UNIT>";
    out << "</UNITS>" << "</DIMENSION_TABLE>";
    return out.result();
}

HRESULT KVMeasureUnitPersistence::load(IStream* stream)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"Msxml2.SAXXMLReader.4.0", &clsid);
    KvComPtr<ISAXXMLReader> reader;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<ISAXXMLReader>, reader.putVoid());
    if (FAILED(hr)) return hr;
    KvComPtr<ISAXContentHandler> handler;
    hr = KvComObject<MUPersistenceContent>::createInstance(kv_iid_of<ISAXContentHandler>, handler.putVoid(), this);
    if (SUCCEEDED(hr)) hr = reader->putContentHandler(handler.get());
    if (FAILED(hr)) return hr;
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    hr = reader->parse(source);
    reader->putContentHandler(nullptr);
    return hr;
}

void KVMeasureUnitPersistence::registerDimension(std::int32_t dimensionIndex)
{
    if (dimensionIndex == 0 || dimensions_.count(dimensionIndex)) return;
    IMuManager* m = manager();
    KvComPtr<IMuCollection> list;
    if (!m || FAILED(m->dimensions(list.put()))) return;
    KvComPtr<IDispatch> item = itemAt(list.get(), dimensionIndex);
    if (!item) return;
    const std::u16string key = keyOf(item.get());
    if (!key.empty()) dimensions_[dimensionIndex] = key;
}

void KVMeasureUnitPersistence::registerUnit(std::int32_t unitIndex, std::int32_t dimensionIndex)
{
    if (dimensionIndex == 0 || units_.count({unitIndex, dimensionIndex})) return;
    registerDimension(dimensionIndex);
    const auto dim = dimensions_.find(dimensionIndex);
    IMuManager* m = manager();
    if (dim == dimensions_.end() || !m) return;
    KvComPtr<IMuDimension> dimension;
    KvComPtr<IMuCollection> list;
    if (FAILED(m->dimensionByName(KvBstr(dim->second.c_str()), dimension.put())) || !dimension ||
        FAILED(dimension->units(list.put())))
        return;
    KvComPtr<IDispatch> item = itemAt(list.get(), unitIndex);
    if (!item) return;
    const std::u16string key = keyOf(item.get());
    if (!key.empty()) units_[{unitIndex, dimensionIndex}] = key;
}

int KVMeasureUnitPersistence::currentUnitIndex(std::int32_t unitIndex, std::int32_t dimensionIndex)
{
    if (dimensionIndex == 0) return 0;
    const auto it = units_.find({unitIndex, dimensionIndex});
    if (it == units_.end()) return 1;
    return muUnitIndex(it->second.c_str());
}

int KVMeasureUnitPersistence::currentDimensionIndex(std::int32_t dimensionIndex)
{
    if (dimensionIndex == 0) return 0;
    const auto it = dimensions_.find(dimensionIndex);
    if (it == dimensions_.end()) return 1;
    return muDimensionIndex(it->second.c_str());
}

KVMeasureUnitPersistence* muDocumentUnitTable(yrw_area_s* area)
{
    std::unique_ptr<KVMeasureUnitPersistence>& slot = tables()[ownerOf(area)];
    if (!slot) slot = std::make_unique<KVMeasureUnitPersistence>();
    return slot.get();
}

KVMeasureUnitPersistence* muCurrentUnitTable()
{
    return muDocumentUnitTable(yrw_area_inquire());
}

long muSaveUnitTable(yrw_area_s* area, IStream* stream)
{
    const HRESULT hr = muDocumentUnitTable(area)->save(stream);
    muReleaseUnitTable(area);
    return hr;
}

long muLoadUnitTable(yrw_area_s* area, IStream* stream)
{
    return muDocumentUnitTable(area)->load(stream);
}

long muReleaseUnitTable(yrw_area_s* area)
{
    tables().erase(ownerOf(area));
    return 0;
}

void registerUnit(std::int32_t unitIndex, std::int32_t dimensionIndex)
{
    muCurrentUnitTable()->registerUnit(unitIndex, dimensionIndex);
}

int currentUnitIndex(std::int32_t unitIndex, std::int32_t dimensionIndex)
{
    return muCurrentUnitTable()->currentUnitIndex(unitIndex, dimensionIndex);
}
