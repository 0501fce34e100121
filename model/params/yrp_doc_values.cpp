#include "model/params/yrp_doc_values.h"

#include "exchange/workareas/work_area.h"
#include "model/params/yrp_catalogue.h"

#include <algorithm>
#include <cstring>

namespace yrp {

namespace {

void fillDefaults(WsParamValues& v)
{
    const YrpCatalogueModule* c = yrpCatalogue;
    for (int i = 0; i < c[1].intCount && i < 400; ++i)
        v.m1Ints[i] = c[1].ints[i].initial;
    for (int i = 0; i < c[1].realCount && i < 150; ++i)
        v.m1Reals[i] = float(c[1].reals[i].initial);
    for (int i = 0; i < c[2].intCount && i < 289; ++i)
        v.m2Ints[i] = c[2].ints[i].initial;
    for (int i = 0; i < c[2].realCount && i < 65; ++i)
        v.m2Reals[i] = c[2].reals[i].initial;
    for (int i = 0; i < c[2].textCount && i < 53; ++i)
        putField(v.m2Texts[i], 512, c[2].texts[i].initial);
    for (int i = 0; i < c[3].intCount && i < 5; ++i)
        v.m3Ints[i] = c[3].ints[i].initial;
    for (int i = 0; i < c[3].realCount && i < 100; ++i)
        v.m3Reals[i] = float(c[3].reals[i].initial);
    const YrpTextDef* t = c[1].texts;
    putField(v.txFname, sizeof v.txFname, t[59].initial);
    putField(v.style, sizeof v.style, t[60].initial);
    putField(v.txtStyle, sizeof v.txtStyle, t[77].initial);
    putField(v.dimStyle, sizeof v.dimStyle, t[78].initial);
    putField(v.dTxtSty, sizeof v.dTxtSty, t[80].initial);
    putField(v.dTxFname, sizeof v.dTxFname, t[102].initial);
    v.filled = true;
}

} // namespace

WaSettingsRecords* docRecords()
{
    WaSettingsRecords* r = wa_settings_current();
    if (r && !r->params.filled) {
        fillDefaults(r->params);
        // The view names start as the catalogue gives them.
        for (int k = 0; k < 8; ++k)
            if (!r->entries[k].i1[0])
                putField(r->entries[k].i1, 32, yrpCatalogue[1].texts[38 + k].initial);
    }
    return r;
}

IntField narrow(std::int32_t& cell)
{
    IntField f;
    f.p16 = reinterpret_cast<std::int16_t*>(&cell); // little-endian: the low half
    return f;
}

std::vector<bool> rowsNamed(int module, int type, std::initializer_list<const char*> names)
{
    const YrpCatalogueModule& c = yrpCatalogue[module];
    const int n = type == 1 ? c.intCount : type == 2 ? c.realCount : c.textCount;
    std::vector<bool> out(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const char* rowName = type == 1 ? c.ints[i].name : type == 2 ? c.reals[i].name : c.texts[i].name;
        for (const char* name : names)
            if (std::strcmp(rowName, name) == 0)
                out[std::size_t(i)] = true;
    }
    return out;
}

bool isFreeRow(int module, int type, int index)
{
    const YrpCatalogueModule& c = yrpCatalogue[module];
    const char* name = nullptr;
    if (type == 1 && index < c.intCount)
        name = c.ints[index].name;
    else if (type == 2 && index < c.realCount)
        name = c.reals[index].name;
    else if (type == 3 && index < c.textCount)
        name = c.texts[index].name;
    return !name || (name[0] >= 'a' && name[0] <= 'z');
}

void putField(char* field, int capacity, const char* text)
{
    if (capacity <= 0)
        return;
    const std::size_t n = std::min(std::strlen(text), std::size_t(capacity - 1));
    std::memmove(field, text, n);
    field[n] = '\0';
}

void getField(char* out, unsigned length, const char* field, int capacity)
{
    if (length == 0 || !out)
        return;
    const std::size_t room = std::min<std::size_t>(length, std::size_t(capacity)) - 1;
    const std::size_t n = std::min(strnlen(field, std::size_t(capacity)), room);
    std::memmove(out, field, n);
    out[n] = '\0';
}

int setIntParam(yrParameterCode code, int value)
{
    return yrp_set_giv(code, value);
}

} // namespace yrp
