// The save question before a document is closed or replaced, the save-as
// flow it runs on Yes, and the document access hook of the site.
#include "exchange/storage/save_query.h"

#include "exchange/files/file_exchange.h"
#include "exchange/files/file_kinds.h"
#include "exchange/workareas/work_area.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int gHookOn = 0;
int gHookLast = 0;

const char* const kHookFunctions[5] = {"GL_MA_CAN_READ_D", "GL_MA_CAN_MODY_D", "GL_MA_CAN_DELE_D",
                                       "GL_MA_CAN_PRNT_D", "GL_MA_CAN_COPY_D"};

bool changed()
{
    const int counter = yrw_files().intParam("WA_MODIF");
    return yrw_new_save() ? counter != 0 : counter > 1;
}

// Replaces %s in the catalogue text by the arguments in order.
std::string format(std::string text, const std::string& a, const std::string& b = "")
{
    const std::string args[2] = {a, b};
    for (const auto& arg : args) {
        const size_t at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

} // namespace

int yr_save_query(int type)
{
    yrw_file_services& s = yrw_files();
    yrw_area_s* a = yrw_area_inquire();
    const bool ask = type != 2 && type != 3;
    if (!changed())
        return 0;
    if (!ask)
        return 1;
    const std::string cur = s.textParam("CUR_FILE");
    const unsigned kind = cur.empty() ? YR_FK_NONE : yr_file_find_ext(cur.c_str());
    const bool convert = !cur.empty() && kind != YR_FK_J5 && kind != YR_FK_J4 && kind != YR_FK_NONE;
    const bool drawing = a && a->kind != 0;
    const char* docName = s.documentName();
    const std::string name = docName ? docName : "";
    std::string question;
    if (convert)
        question = format(s.message("_YR_ALL_", 1757), name, drawing ? "j4" : "j5");
    else
        question = format(s.message("_YR_ALL_", drawing ? 1295 : 1294), name);
    const int answer = s.askYesNoCancel(question.c_str());
    if (answer == 2)
        return 0;
    if (answer != 1)
        return 1;
    if ((type == 6 || type == 7) && cur.empty())
        return 1;
    return yr_save_as_flow() != 0 ? 1 : 0;
}

int yr_save_as_flow()
{
    yrw_file_services& s = yrw_files();
    yrw_area_s* a = yrw_area_inquire();
    if (!a)
        return 1;
    const bool drawing = a->kind != 0;
    const std::string cur = s.textParam("CUR_FILE");
    const unsigned curKind = cur.empty() ? YR_FK_NONE : yr_file_find_ext(cur.c_str());
    const bool convert = !cur.empty() && curKind != YR_FK_J5 && curKind != YR_FK_J4;
    std::string target = convert ? "" : cur;
    int rc = 0;
    if (!target.empty() && doc_access_check(2, target.c_str()) != 0)
        rc = 1;
    if (!rc && convert)
        s.setTextParam("CUR_FILE", "");
    while (!rc && target.empty()) {
        char name[260] = {};
        if (s.fileDialog(drawing ? 3 : 1, sizeof name, name) != 0) {
            rc = 1;
            break;
        }
        target = name;
    }
    if (convert)
        s.setTextParam("CUR_FILE", cur.c_str());
    if (!rc) {
        const size_t dot = target.rfind('.');
        if (dot != std::string::npos && target.find_first_of("/\\", dot) == std::string::npos &&
            (target.compare(dot + 1, std::string::npos, "m3") == 0 ||
             target.compare(dot + 1, std::string::npos, "M3") == 0)) {
            s.warn(s.message("_YR_ALL_", 1123).c_str());
            target.replace(dot + 1, std::string::npos, "j5");
        }
        if (const int veto = s.notify(3, target.c_str(), 0)) {
            s.errWarn(veto);
            rc = veto;
        } else {
            s.documentEvent("PreSaveDocument", target.c_str());
            rc = yrw_save_by_kind(target.c_str());
            if (rc)
                s.errWarn(rc);
        }
    }
    s.notify(4, target.c_str(), 0);
    s.documentEvent("PostSaveDocument", target.c_str());
    return rc;
}

std::string doc_access_expression(const char* function, const char* fileName)
{
    std::string text = std::string(function) + "(0,\"";
    for (const char* p = fileName ? fileName : ""; *p; ++p) {
        if (*p == '"' || *p == '\\')
            text += '\\';
        text += *p;
    }
    return text + "\")";
}

int doc_access_check(int index, const char* fileName)
{
    int result = 0;
    if (gHookOn && index >= 1 && index <= 5) {
        double number = 0;
        if (yrw_files().evaluate(doc_access_expression(kHookFunctions[index - 1], fileName).c_str(), &number) == 0)
            result = number == 1 ? 0 : index;
    }
    gHookLast = result;
    return result;
}

const char* doc_access_message(const char* fileName, int index)
{
    static char buffer[128];
    const int number = index >= 1 && index <= 5 ? 735 + index : 0;
    const std::string text = format(yrw_files().message("ap40", number), fileName ? fileName : "");
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    return buffer;
}

int doc_access_switch(int code)
{
    if (code == 100) {
        gHookOn = 1;
        return 0;
    }
    if (code == 200) {
        gHookOn = 0;
        return 0;
    }
    return code - 200;
}
