// Entity parameters of drafting symbols (type 197) and 2D section lines
// (type 198). Both keep a copy of the drafting settings they are drawn
// with: a call makes the entity's settings current, reads or writes the
// codes on them, rebuilds the entity after a write and puts the previous
// current settings back on every path.
#include "model/entparams/yrp_kinds.h"

#include "model/edb/edb.h"
#include "model/entparams/yrp_entity.h"
#include "model/params/yrp_bindings.h"
#include "model/params/yrp_rows.h"
#include "model/seams/settings_neighbours.h"

#include <cstring>

namespace {

constexpr int kSymbol = 197, kSection = 198;

constexpr int TX_FONT = 20516, RAP = 20518, GAP = 20519, SLANT = 20558, Q_SIPEN = 20564, Q_TXPEN = 20565;
constexpr int D_TYPE1 = 20638, D_TYPE2 = 20639, TX_AUTOGR = 20715;
constexpr int XS_NSLICE = 37036, XS_SYMM = 37038, MXS_DSP = 37039;
constexpr int D_HORIGAP = 24678, D_VERTGAP = 24679, FSLANT = 24711, TX_SIZE = 57350, D_ARWLEN = 57355,
              D_OFDST1 = 57356, XS_ALEN = 57360, XS_SIZE = 57361, XS_DSLICE = 41001;
constexpr int TX_FNAME = 28731, STYLE = 28732, T_C_VIEW = 45070, T_C_SECT = 45071;

// The stored records of one entity of either kind.
struct Entity {
    int kind = 0;
    short mask = 0;
    int attr = 0;
    char viewName[256] = {};
    DrfSectionRecord section;
    DrfSettings settings;
};

bool readEntity(int handle, int kind, Entity& e)
{
    e.kind = kind;
    if (edb_str_inq_value_mask(handle, &e.mask, &e.attr))
        return false;
    return (kind == kSymbol ? ly_drf_symb_get(handle, e.viewName, &e.settings)
                            : ly_2dsect_get(handle, &e.section, &e.settings)) == 0;
}

// The entity's settings made current for the life of the object; the
// previous ones come back when it goes.
class CurrentSettings {
public:
    explicit CurrentSettings(const DrfSettings& entity)
    {
        dimSettingsPack(&saved_);
        lyDrfSettingsLoad(&entity);
    }
    ~CurrentSettings() { dimSettingsUnpack(&saved_); }
    CurrentSettings(const CurrentSettings&) = delete;
    CurrentSettings& operator=(const CurrentSettings&) = delete;

private:
    DrfSettings saved_;
};

int rebuild(int handle, const Entity& e)
{
    return e.kind == kSymbol ? ly_drf_symb_rewrite(e.viewName, handle, 0) : ly_2dsect_rewrite(&e.section, handle, 0);
}

// A 16-bit settings field by code, or null; sectionOnly marks the XS_ codes.
short* shortField(DrfSettings& s, int code, bool& sectionOnly)
{
    sectionOnly = code >= 20660 && code <= 20675;
    switch (code) {
    case 20660: return &s.xsArr;
    case 20661: return &s.xsTxt;
    case 20662: return &s.xsLty;
    case 20663: return &s.xsStl;
    case 20664: return &s.xsAtyp;
    case 20674: return &s.xsTrel;
    case 20675: return &s.xsArel;
    case 20676: return &s.txQte;
    case 20677: return &s.txBold;
    case 20678: return &s.txItalic;
    case 20679: return &s.txUndlin;
    case TX_AUTOGR: return &s.txAutogr;
    case Q_SIPEN: return &s.sipen;
    case Q_TXPEN: return &s.txpen;
    }
    return nullptr;
}

int* sectionInt(DrfSectionRecord& r, int code)
{
    switch (code) {
    case XS_NSLICE: return &r.nSlice;
    case XS_SYMM: return &r.symm;
    case MXS_DSP: return &r.mxsDsp;
    }
    return nullptr;
}

float* realField(Entity& e, int code)
{
    DrfSettings& s = drfCurrentSettings();
    switch (code) {
    case D_HORIGAP: return &s.horiGap;
    case D_VERTGAP: return &s.vertGap;
    case FSLANT: return &s.slant;
    case TX_SIZE: return &s.txSize;
    case D_ARWLEN: return &s.arwLen;
    case D_OFDST1: return &s.ofdst1;
    }
    if (e.kind != kSection)
        return nullptr;
    switch (code) {
    case XS_ALEN: return &s.xsAlen;
    case XS_SIZE: return &s.xsSize;
    case XS_DSLICE: return &e.section.dSlice;
    }
    return nullptr;
}

// ---- reads -----------------------------------------------------------------------------------------

int getInts(int kind, int handle, int n, const int* codes, int* values, int* statuses)
{
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    CurrentSettings current(e.settings);
    DrfSettings& s = drfCurrentSettings();
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        bool sectionOnly = false;
        int value = 0;
        if (code == TX_FONT)
            values[i] = s.font;
        else if (code == RAP)
            values[i] = s.rap;
        else if (code == GAP)
            values[i] = s.gap;
        else if (code == SLANT)
            values[i] = yrp_round_slant(s.slant);
        else if ((code == D_TYPE1 || code == D_TYPE2) && kind == kSymbol)
            values[i] = code == D_TYPE1 ? 24 : 5;
        else if (const short* f = shortField(s, code, sectionOnly); f && (!sectionOnly || kind == kSection))
            values[i] = *f;
        else if (const int* r = kind == kSection ? sectionInt(e.section, code) : nullptr)
            values[i] = *r;
        else if (yrp_common_get_eiv(handle, code, kind, e.attr, &value) != YRP_NOT_COMMON)
            values[i] = value;
        else
            result = yrp_not_handled(code, status);
    }
    return result;
}

int getReals(int kind, int handle, int n, const int* codes, double* values, int* statuses)
{
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    CurrentSettings current(e.settings);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        if (code >= EP_ENT_XMIN && code <= EP_ENT_ZMAX) {
            if (const int rc = yrp_ent_box_value(handle, kind, i > 0, code, &values[i]))
                result = yrp_set_last_error(rc, code, status);
        } else if (const float* f = realField(e, code)) {
            values[i] = *f;
        } else {
            result = yrp_not_handled(code, status);
        }
    }
    return result;
}

int getTexts(int kind, int handle, int n, const int* codes, const int* lengths, char** buffers, int* statuses)
{
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, statuses);
    CurrentSettings current(e.settings);
    const DrfSettings& s = drfCurrentSettings();
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int* status = statuses ? &statuses[i] : nullptr;
        const int length = lengths[i];
        if (code == EP_ENT_NAME) {
            if (const int rc = yrp_ent_name_get(handle, length, buffers[i]))
                result = yrp_set_last_error(rc, code, status);
        } else if (code == TX_FNAME) {
            yrp_copy_text(buffers[i], std::min(length, 32), s.fontName);
        } else if (code == STYLE && kind == kSection) {
            yrp_copy_text(buffers[i], std::min(length, 64), s.styleName);
        } else if (code == T_C_VIEW && kind == kSymbol) {
            yrp_copy_text(buffers[i], std::min(length, 256), e.viewName);
        } else if (code == T_C_SECT && kind == kSection) {
            yrp_copy_text(buffers[i], std::min(length, 256), e.section.name);
        } else {
            result = yrp_not_handled(code, status);
        }
    }
    return result;
}

// ---- writes ----------------------------------------------------------------------------------------

int setInts(int kind, int handle, int n, const int* codes, const int* values)
{
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    CurrentSettings current(e.settings);
    DrfSettings& s = drfCurrentSettings();
    YrpPendingAttrs pending = yrp_pending_from(e.attr);
    bool applied = false;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        int value = values[i];
        bool sectionOnly = false;
        if (const int rc = yrp_check_eiv(code, &value)) {
            result = yrp_set_last_error(rc, code, nullptr);
            continue;
        }
        if (code == TX_FONT) {
            s.font = value;
        } else if (code == RAP) {
            s.rap = value == 0 ? 67 : value;
        } else if (code == GAP) {
            s.gap = value;
        } else if (code == SLANT) {
            s.slant = float(value);
        } else if (short* f = shortField(s, code, sectionOnly); f && (!sectionOnly || kind == kSection)) {
            *f = short(value);
            if (code == Q_SIPEN || code == Q_TXPEN)
                dimPenWordUpdate();
        } else if (int* r = kind == kSection ? sectionInt(e.section, code) : nullptr) {
            *r = value;
        } else if (code == EP_COL || code == EP_WIDTH) {
            yrp_common_set_eiv(pending, code, std::int16_t(value & 0xffff));
        } else if (code != EP_LTYPE && yrp_common_set_eiv(pending, code, value)) {
        } else {
            result = yrp_not_handled(code, nullptr);
            continue;
        }
        applied = true;
    }
    if (!applied)
        return result;
    yrp_pending_store(handle, e.mask, e.attr, pending);
    return rebuild(handle, e);
}

int setReals(int kind, int handle, int n, const int* codes, const double* values)
{
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    CurrentSettings current(e.settings);
    bool applied = false;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        double value = values[i];
        if (const int rc = yrp_check_edv(codes[i], &value)) {
            result = yrp_set_last_error(rc, codes[i], nullptr);
        } else if (float* f = realField(e, codes[i])) {
            *f = float(value);
            applied = true;
        } else {
            result = yrp_not_handled(codes[i], nullptr);
        }
    }
    return applied ? rebuild(handle, e) : result;
}

// The font file name of the current settings; TX_QTE of the same settings
// tells whether one is named.
void setFontName(DrfSettings& s, const char* text)
{
    const std::size_t n = strnlen(text, 31);
    std::memcpy(s.fontName, text, n);
    s.fontName[n] = '\0';
    s.txQte = short(n ? 2 : 4);
}

int setTexts(int kind, int handle, int n, const int* codes, const char* const* values)
{
    // Both kinds write the font name into their own settings and rebuild;
    // the work area's current settings stay as they were.
    Entity e;
    if (!readEntity(handle, kind, e))
        return yrp_set_last_error(YRP_ERR_NOT_READABLE, n > 0 ? codes[0] : 0, nullptr);
    CurrentSettings current(e.settings);
    DrfSettings& s = drfCurrentSettings();
    bool applied = false;
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        const char* text = values[i];
        if (const int rc = yrp_check_ecv(code, text)) {
            result = yrp_set_last_error(rc, code, nullptr);
        } else if (code == EP_ENT_NAME) {
            result = yrp_ent_name_set(handle, text);
        } else if (code == TX_FNAME) {
            setFontName(s, text);
            applied = true;
        } else if (code == STYLE && kind == kSection) {
            const std::size_t len = strnlen(text, 63);
            std::memcpy(s.styleName, text, len);
            s.styleName[len] = '\0';
            applied = true;
        } else {
            result = yrp_not_handled(code, nullptr);
        }
    }
    return applied ? rebuild(handle, e) : result;
}

template <int Kind>
YrpKindAccessors accessors()
{
    return YrpKindAccessors{
        [](int h, int n, const int* c, int* v, int* s) { return getInts(Kind, h, n, c, v, s); },
        [](int h, int n, const int* c, double* v, int* s) { return getReals(Kind, h, n, c, v, s); },
        [](int h, int n, const int* c, const int* l, char** b, int* s) { return getTexts(Kind, h, n, c, l, b, s); },
        [](int h, int n, const int* c, const int* v) { return setInts(Kind, h, n, c, v); },
        [](int h, int n, const int* c, const double* v) { return setReals(Kind, h, n, c, v); },
        [](int h, int n, const int* c, const char* const* v) { return setTexts(Kind, h, n, c, v); },
    };
}

} // namespace

void yrp_register_drafting_kinds()
{
    yrp_entity_register_kind(kSymbol, accessors<kSymbol>());
    yrp_entity_register_kind(kSection, accessors<kSection>());
}
