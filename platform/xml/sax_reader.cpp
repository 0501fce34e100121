#include "xml/sax.h"

#include <expat.h>

#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/class_factory.h"
#include "com/com_object.h"
#include "ole/ole.h"
#include "win32/standin.h"

namespace {

constexpr char kComponent[] = "Msxml2.SAXXMLReader.4.0";
// Expat joins a namespace URI, the local name and the prefix with this
// character, which no XML name contains.
constexpr char kNameSeparator = '\n';

// One expanded name split into its parts, in UTF-16.
struct Name {
    std::u16string uri;
    std::u16string local;
    std::u16string qualified;
};

Name splitName(const XML_Char* expanded)
{
    const std::string text(expanded);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kNameSeparator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    Name name;
    if (parts.size() == 1) {
        name.local = kvUtf8ToUtf16(parts[0]);
        name.qualified = name.local;
        return name;
    }
    name.uri = kvUtf8ToUtf16(parts[0]);
    name.local = kvUtf8ToUtf16(parts[1]);
    name.qualified = parts.size() > 2 ? kvUtf8ToUtf16(parts[2] + ":" + parts[1]) : name.local;
    return name;
}

int length(const std::u16string& text)
{
    return static_cast<int>(text.size());
}

// The attributes of the start tag being reported; lives on the stack for
// the duration of one startElement call.
class Attributes final : public ISAXAttributes {
public:
    explicit Attributes(const XML_Char** pairs)
    {
        for (const XML_Char** p = pairs; p && p[0]; p += 2) {
            names_.push_back(splitName(p[0]));
            values_.push_back(kvUtf8ToUtf16(p[1]));
        }
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != kv_iid_of<ISAXAttributes>) return E_NOINTERFACE;
        *ppv = static_cast<ISAXAttributes*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT getLength(int* out) override
    {
        if (!out) return E_POINTER;
        *out = static_cast<int>(names_.size());
        return S_OK;
    }
    HRESULT getURI(int index, const OLECHAR** text, int* size) override
    {
        return give(index, text, size, [this](int i) -> const std::u16string& { return names_[i].uri; });
    }
    HRESULT getLocalName(int index, const OLECHAR** text, int* size) override
    {
        return give(index, text, size, [this](int i) -> const std::u16string& { return names_[i].local; });
    }
    HRESULT getQName(int index, const OLECHAR** text, int* size) override
    {
        return give(index, text, size, [this](int i) -> const std::u16string& { return names_[i].qualified; });
    }
    HRESULT getValue(int index, const OLECHAR** text, int* size) override
    {
        return give(index, text, size, [this](int i) -> const std::u16string& { return values_[i]; });
    }

private:
    template <class Pick>
    HRESULT give(int index, const OLECHAR** text, int* size, Pick pick) const
    {
        if (!text || !size) return E_POINTER;
        if (index < 0 || index >= static_cast<int>(names_.size())) return E_INVALIDARG;
        const std::u16string& s = pick(index);
        *text = s.c_str();
        *size = length(s);
        return S_OK;
    }

    std::vector<Name> names_;
    std::vector<std::u16string> values_;
};

// One parse: the expat parser and the first failure a handler answered.
class Parse {
public:
    Parse(ISAXContentHandler* handler, const char* encoding)
        : handler_(handler), parser_(XML_ParserCreateNS(encoding, kNameSeparator))
    {
        if (!parser_) return;
        XML_SetReturnNSTriplet(parser_, 1);
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &Parse::onStart, &Parse::onEnd);
        XML_SetCharacterDataHandler(parser_, &Parse::onText);
        XML_SetProcessingInstructionHandler(parser_, &Parse::onInstruction);
    }
    ~Parse()
    {
        if (parser_) XML_ParserFree(parser_);
    }
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    HRESULT begin()
    {
        if (!parser_) return E_OUTOFMEMORY;
        return handler_ ? handler_->startDocument() : S_OK;
    }
    // Feeds one piece (final: the end of the text).
    HRESULT feed(const char* bytes, int size, bool final)
    {
        if (XML_Parse(parser_, bytes, size, final ? 1 : 0) != XML_STATUS_ERROR) return S_OK;
        return FAILED(failure_) ? failure_ : XML_E_PARSE;
    }
    HRESULT end() { return handler_ ? handler_->endDocument() : S_OK; }

private:
    static Parse* self(void* data) { return static_cast<Parse*>(data); }

    // Records a handler's failure and stops the parser at once.
    void check(HRESULT hr)
    {
        if (FAILED(hr) && SUCCEEDED(failure_)) {
            failure_ = hr;
            XML_StopParser(parser_, XML_FALSE);
        }
    }
    bool stopped() const { return FAILED(failure_) || !handler_; }

    static void onStart(void* data, const XML_Char* name, const XML_Char** pairs)
    {
        Parse* p = self(data);
        if (p->stopped()) return;
        const Name n = splitName(name);
        Attributes attributes(pairs);
        p->check(p->handler_->startElement(n.uri.c_str(), length(n.uri), n.local.c_str(), length(n.local),
                                           n.qualified.c_str(), length(n.qualified), &attributes));
    }
    static void onEnd(void* data, const XML_Char* name)
    {
        Parse* p = self(data);
        if (p->stopped()) return;
        const Name n = splitName(name);
        p->check(p->handler_->endElement(n.uri.c_str(), length(n.uri), n.local.c_str(), length(n.local),
                                         n.qualified.c_str(), length(n.qualified)));
    }
    static void onText(void* data, const XML_Char* text, int size)
    {
        Parse* p = self(data);
        if (p->stopped()) return;
        const std::u16string wide = kvUtf8ToUtf16(std::string_view(text, static_cast<std::size_t>(size)));
        p->check(p->handler_->characters(wide.c_str(), length(wide)));
    }
    static void onInstruction(void* data, const XML_Char* target, const XML_Char* body)
    {
        Parse* p = self(data);
        if (p->stopped()) return;
        const std::u16string t = kvUtf8ToUtf16(target);
        const std::u16string b = kvUtf8ToUtf16(body);
        p->check(p->handler_->processingInstruction(t.c_str(), length(t), b.c_str(), length(b)));
    }

    ISAXContentHandler* handler_;
    XML_Parser parser_;
    HRESULT failure_ = S_OK;
};

class SaxReader : public ISAXXMLReader {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISAXXMLReader>>;

    HRESULT getContentHandler(ISAXContentHandler** out) override
    {
        if (!out) return E_POINTER;
        return handler_.copyTo(out);
    }
    HRESULT putContentHandler(ISAXContentHandler* handler) override
    {
        handler_ = handler;
        return S_OK;
    }
    HRESULT parse(VARIANT source) override
    {
        kvStandinTrace(kComponent, "parse");
        // The handler is held for the whole parse, even when an event
        // replaces it.
        KvComPtr<ISAXContentHandler> handler = handler_;
        if (source.vt == VT_BSTR) {
            const std::string text = kvBstrToUtf8(source.bstrVal);
            Parse parse(handler.get(), "UTF-8");
            HRESULT hr = parse.begin();
            if (SUCCEEDED(hr)) hr = parse.feed(text.data(), static_cast<int>(text.size()), true);
            return SUCCEEDED(hr) ? parse.end() : hr;
        }
        if ((source.vt != VT_UNKNOWN && source.vt != VT_DISPATCH) || !source.punkVal) return E_INVALIDARG;
        KvComPtr<ISequentialStream> stream;
        if (FAILED(source.punkVal->QueryInterface(kv_iid_of<ISequentialStream>, stream.putVoid())))
            return E_INVALIDARG;
        Parse parse(handler.get(), nullptr);
        HRESULT hr = parse.begin();
        char buffer[4096];
        while (SUCCEEDED(hr)) {
            ULONG got = 0;
            const HRESULT read = stream->Read(buffer, sizeof buffer, &got);
            if (FAILED(read)) return read;
            if (got > sizeof buffer) return E_UNEXPECTED;
            const bool last = got == 0;
            hr = parse.feed(buffer, static_cast<int>(got), last);
            if (last) break;
        }
        return SUCCEEDED(hr) ? parse.end() : hr;
    }

private:
    KvComPtr<ISAXContentHandler> handler_;
};

} // namespace

HRESULT kvRegisterXmlClasses()
{
    static const HRESULT registered = kvRegisterStdClass<SaxReader>(CLSID_SAXXMLReader40, kComponent);
    return registered;
}
