// Small services around the parameter store: directory listings, the special
// selectors of the script interface, the view callbacks, a guarded arc cosine
// and the repair of a cut hatch-pattern text.
#include "baselib/baselib.h"
#include "formlib/formlib.h"
#include "model/params/yrp_services.h"
#include "model/seams/params_ui.h"

#include <cmath>
#include <cstring>
#include <string>

int yrp_dir_size()
{
    yrp_dir_build();
    return yrp_directory.count;
}

int yrp_dir_codes(int mode, int type, int max, int* codes)
{
    if (max <= 0 || !codes)
        return 0;
    yrp_dir_build();
    int n = 0;
    for (int i = 0; i < yrp_directory.count && n < max; ++i) {
        const YrpDirEntry& e = yrp_directory.entries[i];
        if (mode == 1 && (*e.flags & 7) != 7)
            continue;
        if (type >= 1 && type <= 3 && ((e.code >> 12) & 3) != type)
            continue;
        codes[n++] = e.code;
    }
    return n;
}

int yrp_spec_special(int selector, int value, int* status)
{
    if (selector == -4) {
        yrp_notify_change(value);
        return 1;
    }
    if (selector == -5)
        return 1;
    if (status)
        *status = YRP_ERR_NO_SELECTOR;
    return 0;
}

int yrp_spec_attach(int mode, yrParameterCode code, int* status)
{
    YrpListener** head = nullptr;
    if (int e = yrp_get_spec(YRP_SEL_LISTENERS, code, 0, nullptr, &head)) {
        if (status)
            *status = e;
        return 0;
    }
    if (mode == 1 && head) {
        for (YrpListener* n = *head; n; n = n->next)
            if (n->kind == 1 && n->field == 0)
                return 1;
        if (!yrp_lsn_add(head, 1)) {
            if (status)
                *status = YRP_ERR_NO_MEMORY;
            return 0;
        }
    }
    return 1;
}

void yrp_view_callbacks_on()
{
    yrp_set_callback(EP_VIEW_USA, 1, yr_view_usa_cb);
    yrp_set_callback(EP_CONSTRAINED_VIEWS, 1, yr_view_constrained_cb);
    yr_style_callbacks_attach();
}

void yrp_view_callbacks_off()
{
    yrp_set_callback(EP_VIEW_USA, 0, nullptr);
    yrp_set_callback(EP_CONSTRAINED_VIEWS, 0, nullptr);
    yr_style_callbacks_detach();
}

double yrp_safe_acos(double x)
{
    if (x >= 1.0)
        return 0.0;
    if (x <= -1.0)
        return 3.141592653589793;
    return std::acos(x);
}

void yrp_copy_hatch_xml(const char* text, char* dest, int len)
{
    if (!text || !dest || len <= 0)
        return;
    const std::string t = text;
    const std::size_t n = std::min<std::size_t>(t.size(), std::size_t(len));
    std::memcpy(dest, t.data(), n);
    if (t.size() < std::size_t(len)) {
        dest[n] = '\0';
        return;
    }
    // The copy is cut: close the pattern again, always with a terminator
    // within len bytes.
    static const char kClose[] = "</pattern></xhatch>"; // 19 characters
    const std::size_t limit = std::size_t(len);
    dest[limit - 1] = '\0';
    if (t.find("</xhatch>") != std::string::npos && t.find("</xhatch>") + 9 < limit)
        return;
    std::size_t at = std::string::npos;
    const std::size_t pattern = t.find("</pattern>");
    if (pattern != std::string::npos && pattern + 20 <= limit) {
        at = pattern;
    } else if (t.size() >= 20) {
        static const std::size_t kSub = std::strlen("</sub_pattern>");
        const std::size_t sub = t.size() >= 20 + kSub ? t.rfind("</sub_pattern>", t.size() - 20 - kSub)
                                                     : std::string::npos;
        if (sub != std::string::npos && sub + kSub + 20 <= limit)
            at = sub + kSub;
    }
    if (at != std::string::npos) {
        std::memcpy(dest + at, kClose, sizeof kClose); // 19 characters and the NUL
    }
}

// ---- change callbacks bound at start-up --------------------------------------------------

namespace {
constexpr yrParameterCode EP_KBDCUR = 4164;
constexpr yrParameterCode EP_CDIRM = 12289;
constexpr yrParameterCode EP_ADIRM = 12290;
constexpr yrParameterCode EP_CDIRP = 12291;
constexpr yrParameterCode EP_CUR_FILE = 28672;
} // namespace

int onGraphicsParameter90Changed(yrParameterCode code)
{
    if (code == EP_KBDCUR)
        gr_s_ipar(90, yrp_giv(code));
    return 0;
}

int onIoStringChanged(yrParameterCode code)
{
    std::string text(YRP_TEXT_SIZE, '\0');
    if (yrp_get_gcv(code, YRP_TEXT_SIZE, text.data()) != 0)
        return 0;
    text.resize(std::strlen(text.c_str()));
    if (code == EP_CDIRM)
        me_s_cp(20002, text.c_str());
    else if (code == EP_ADIRM)
        me_s_cp(20003, text.c_str());
    else if (code == EP_CDIRP)
        in_dirp(text.c_str());
    return 0;
}

int onCurrentFileChanged(yrParameterCode code)
{
    char file[260] = "";
    yrp_get_gcv(code == 0 ? EP_CUR_FILE : code, sizeof file, file);
    if (yrp_giv(EP_TEST) & 0x20)
        baselib::printf(" Cambiato EP_CUR_FILE: %s\n", file);
    sclo(file);
    if (ui_oicall(0, "GETACTIVEMDI", nullptr) > 0)
        yr_mru_add_file(file);
    assyCurFileChanged(file);
    return 0;
}
