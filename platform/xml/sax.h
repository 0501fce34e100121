// SAX reading of XML text: the reader "Msxml2.SAXXMLReader.4.0" and the
// interfaces of its content handler, in slot order. Element names reach
// the handler with their namespace URI, local name and qualified name;
// text is UTF-16. The reader hands character data on in the pieces the
// parser produces, so one text may arrive in several `characters` calls.
#pragma once

#include "com/unknown.h"
#include "com/variant.h"

struct ISAXLocator : IUnknown {
    virtual HRESULT getColumnNumber(int* column) = 0;
    virtual HRESULT getLineNumber(int* line) = 0;

protected:
    ~ISAXLocator() = default;
};
KV_DEFINE_IID(ISAXLocator, "{9B7E472A-0DE4-4640-BFF3-84D38A051C31}");

// The attributes of one start tag, by position 0..length-1.
struct ISAXAttributes : IUnknown {
    virtual HRESULT getLength(int* length) = 0;
    virtual HRESULT getURI(int index, const OLECHAR** uri, int* length) = 0;
    virtual HRESULT getLocalName(int index, const OLECHAR** name, int* length) = 0;
    virtual HRESULT getQName(int index, const OLECHAR** name, int* length) = 0;
    virtual HRESULT getValue(int index, const OLECHAR** value, int* length) = 0;

protected:
    ~ISAXAttributes() = default;
};
KV_DEFINE_IID(ISAXAttributes, "{F078ABE1-45D2-4832-91EA-4466CE2F25C9}");

struct ISAXContentHandler : IUnknown {
    virtual HRESULT putDocumentLocator(ISAXLocator* locator) = 0;
    virtual HRESULT startDocument() = 0;
    virtual HRESULT endDocument() = 0;
    virtual HRESULT startPrefixMapping(const OLECHAR* prefix, int prefixLength, const OLECHAR* uri,
                                       int uriLength) = 0;
    virtual HRESULT endPrefixMapping(const OLECHAR* prefix, int prefixLength) = 0;
    virtual HRESULT startElement(const OLECHAR* uri, int uriLength, const OLECHAR* localName, int localLength,
                                 const OLECHAR* qName, int qLength, ISAXAttributes* attributes) = 0;
    virtual HRESULT endElement(const OLECHAR* uri, int uriLength, const OLECHAR* localName, int localLength,
                               const OLECHAR* qName, int qLength) = 0;
    virtual HRESULT characters(const OLECHAR* chars, int length) = 0;
    virtual HRESULT ignorableWhitespace(const OLECHAR* chars, int length) = 0;
    virtual HRESULT processingInstruction(const OLECHAR* target, int targetLength, const OLECHAR* data,
                                          int dataLength) = 0;
    virtual HRESULT skippedEntity(const OLECHAR* name, int length) = 0;

protected:
    ~ISAXContentHandler() = default;
};
KV_DEFINE_IID(ISAXContentHandler, "{1545CDFA-9E4E-4497-A8A4-2BF7D0112C44}");

struct ISAXXMLReader : IUnknown {
    virtual HRESULT getContentHandler(ISAXContentHandler** handler) = 0;
    virtual HRESULT putContentHandler(ISAXContentHandler* handler) = 0;
    // source: VT_UNKNOWN (or VT_DISPATCH) holding an ISequentialStream, read
    // to its end, or VT_BSTR holding the text itself. S_OK; E_INVALIDARG
    // for another source; XML_E_PARSE for text that is not well formed; the
    // failure of a stream read; the first failure a handler event answers,
    // which stops the parse.
    virtual HRESULT parse(VARIANT source) = 0;

protected:
    ~ISAXXMLReader() = default;
};
KV_DEFINE_IID(ISAXXMLReader, "{A4F96ED0-F829-476E-81C0-CDC7BD2A0802}");

// Text that is not well-formed XML.
inline constexpr HRESULT XML_E_PARSE = kvDetail::hresult(0xC00CE502u);

inline constexpr CLSID CLSID_SAXXMLReader40 = kvGuidLiteral("{7C6E29BC-8B8B-4C3D-859E-AF6CD158BE0F}");

// Registers the reader under CLSID_SAXXMLReader40 and
// "Msxml2.SAXXMLReader.4.0" (once); the program calls it at start.
HRESULT kvRegisterXmlClasses();

// A content handler whose every event answers S_OK and does nothing;
// handlers derive from it and override the events they need.
class ISAXContentHandlerImpl : public ISAXContentHandler {
public:
    HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT startDocument() override { return S_OK; }
    HRESULT endDocument() override { return S_OK; }
    HRESULT startPrefixMapping(const OLECHAR*, int, const OLECHAR*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const OLECHAR*, int) override { return S_OK; }
    HRESULT startElement(const OLECHAR*, int, const OLECHAR*, int, const OLECHAR*, int, ISAXAttributes*) override
    {
        return S_OK;
    }
    HRESULT endElement(const OLECHAR*, int, const OLECHAR*, int, const OLECHAR*, int) override { return S_OK; }
    HRESULT characters(const OLECHAR*, int) override { return S_OK; }
    HRESULT ignorableWhitespace(const OLECHAR*, int) override { return S_OK; }
    HRESULT processingInstruction(const OLECHAR*, int, const OLECHAR*, int) override { return S_OK; }
    HRESULT skippedEntity(const OLECHAR*, int) override { return S_OK; }

protected:
    ~ISAXContentHandlerImpl() = default;
};
