// The SAX reader as its clients use it: made by ProgID, fed a stream or a
// text, reporting elements by local name with their attributes and text in
// pieces, stopping at the first failure of a handler.

#include "xml/sax.h"

#include "com/bstr.h"
#include "com/class_registry.h"
#include "com/com_object.h"
#include "xml_oracles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes every event as a line: "<local>" with "@name=value" per attribute,
// "</local>", and the text of adjacent character events joined in "'...'".
class Recorder : public ISAXContentHandlerImpl {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISAXContentHandler>>;

    HRESULT startDocument() override
    {
        log += "[";
        return S_OK;
    }
    HRESULT endDocument() override
    {
        flush();
        log += "]";
        return S_OK;
    }
    HRESULT startElement(const OLECHAR* uri, int uriLength, const OLECHAR* local, int localLength,
                         const OLECHAR* qName, int qLength, ISAXAttributes* attributes) override
    {
        flush();
        const std::u16string l(local, localLength);
        log += "<" + kvUtf16ToUtf8(l);
        if (uriLength) log += "{" + kvUtf16ToUtf8(std::u16string(uri, uriLength)) + "}";
        if (std::u16string(qName, qLength) != l) log += "=" + kvUtf16ToUtf8(std::u16string(qName, qLength));
        int n = 0;
        attributes->getLength(&n);
        for (int i = 0; i < n; ++i) {
            const OLECHAR* a = nullptr;
            const OLECHAR* v = nullptr;
            int al = 0, vl = 0;
            attributes->getLocalName(i, &a, &al);
            attributes->getValue(i, &v, &vl);
            log += "@" + kvUtf16ToUtf8(std::u16string(a, al)) + "=" + kvUtf16ToUtf8(std::u16string(v, vl));
        }
        log += ">";
        return l == failAt ? E_ABORT : S_OK;
    }
    HRESULT endElement(const OLECHAR*, int, const OLECHAR* local, int localLength, const OLECHAR*, int) override
    {
        flush();
        log += "</" + kvUtf16ToUtf8(std::u16string(local, localLength)) + ">";
        return S_OK;
    }
    HRESULT characters(const OLECHAR* chars, int length) override
    {
        text += std::u16string(chars, length);
        ++pieces;
        return S_OK;
    }

    void flush()
    {
        if (!text.empty()) log += "'" + kvUtf16ToUtf8(text) + "'";
        text.clear();
    }

    std::string log;
    std::u16string text;
    std::u16string failAt;
    int pieces = 0;
};

KvComPtr<ISAXXMLReader> newReader()
{
    EXPECT_EQ(kvRegisterXmlClasses(), S_OK);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Msxml2.SAXXMLReader.4.0", &clsid), S_OK);
    KvComPtr<ISAXXMLReader> r;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<ISAXXMLReader>, r.putVoid()), S_OK);
    return r;
}

// A reader with a new recorder as its handler.
struct SaxReader : ::testing::Test {
    KvComPtr<ISAXXMLReader> reader = newReader();
    KvComPtr<ISAXContentHandler> hold;
    Recorder* rec = nullptr;
    SaxReader() { renew(); }
    void renew()
    {
        KvComObject<Recorder>* r = nullptr;
        EXPECT_EQ(KvComObject<Recorder>::createInstance(&r), S_OK);
        hold = r;
        rec = r;
        reader->putContentHandler(r);
    }
};

HRESULT parseStream(ISAXXMLReader* reader, ISequentialStream* stream)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = stream;
    return reader->parse(v);
}

struct Case {
    const char* xml;
    const char* events; // null: not well formed
};

TEST_F(SaxReader, ReportsElementsAttributesAndTextWhateverTheReadSize)
{
    const Case cases[] = {
        {"<a/>", "[<a></a>]"},
        {"<A><B x=\"1\" y='&lt;2'>t&amp;u</B>v</A>", "[<A><B@x=1@y=<2>'t&u'</B>'v'</A>]"},
        {"<?xml version=\"1.0\"?><r>\xc3\xa9\xe2\x82\xac</r>", "[<r>'\xc3\xa9\xe2\x82\xac'</r>]"},
        {"<p:r xmlns:p=\"urn:x\"><p:c/></p:r>", "[<r{urn:x}=p:r><c{urn:x}=p:c></c></r>]"},
        {"<r xmlns=\"urn:d\" a=\"1\"/>", "[<r{urn:d}@a=1></r>]"},
        {"<r><![CDATA[<x>]]></r>", "[<r>'<x>'</r>]"},
        {"<r>", nullptr},
        {"<r></s>", nullptr},
        {"", nullptr},
        {"<r/><s/>", nullptr},
        {"<r a=1/>", nullptr},
        {"<r>&nope;</r>", nullptr},
    };
    const bool oracle = haveXmllint();
    ASSERT_TRUE(reader);
    for (const Case& c : cases) {
        if (oracle) {
            EXPECT_EQ(xmllintAccepts(c.xml), c.events != nullptr) << c.xml;
        }
        for (ULONG step : {1u, 3u, 4096u}) {
            renew();
            const HRESULT hr = parseStream(reader.get(), trickle(c.xml, step).get());
            if (c.events) {
                EXPECT_EQ(hr, S_OK) << c.xml << " step " << step;
                EXPECT_EQ(rec->log, c.events) << c.xml << " step " << step;
            } else {
                EXPECT_EQ(hr, XML_E_PARSE) << c.xml << " step " << step;
            }
        }
    }
}

TEST_F(SaxReader, TextFedByteByByteArrivesInPieces)
{
    ASSERT_EQ(parseStream(reader.get(), trickle("<n>Millimeter</n>", 1).get()), S_OK);
    EXPECT_EQ(rec->log, "[<n>'Millimeter'</n>]");
    EXPECT_GT(rec->pieces, 1);
}

TEST_F(SaxReader, HandlerFailureStopsTheParseWithItsCode)
{
    rec->failAt = u"b";
    EXPECT_EQ(parseStream(reader.get(), trickle("<a><b/><c/></a>", 2).get()), E_ABORT);
    EXPECT_EQ(rec->log, "[<a><b>");
}

TEST_F(SaxReader, TextSourceAndRefusedSources)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"<a x=\"\u00e9\">1</a>");
    EXPECT_EQ(reader->parse(v), S_OK);
    VariantClear(&v);
    EXPECT_EQ(rec->log, "[<a@x=\xc3\xa9>'1'</a>]");

    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    EXPECT_EQ(reader->parse(number), E_INVALIDARG);
    VARIANT empty;
    VariantInit(&empty);
    empty.vt = VT_UNKNOWN;
    EXPECT_EQ(reader->parse(empty), E_INVALIDARG);
    // Without a handler the text is still checked.
    reader->putContentHandler(nullptr);
    EXPECT_EQ(parseStream(reader.get(), trickle("<a>", 1).get()), XML_E_PARSE);
    EXPECT_EQ(parseStream(reader.get(), trickle("<a/>", 1).get()), S_OK);
}

} // namespace
