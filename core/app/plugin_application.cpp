// The plug-in application interface of the application object (slots 3 to
// 17 of YrApplication).

#include "kernel/curves/user_defined.h"
#include "core/app/plugin_application.h"
#include "automation/document/documents.h"

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/seams/plugin_interface.h"
#include "core/seams/startup_actions.h"
#include "model/plugin/plugin_loader.h"
#include "model/params/yrp_store.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

void reset(YrStatus* status)
{
    if (status) {
        status->value(YR_OK);
        status->yrError(0);
    }
}

void fail(YrStatus* status, int value, int secondary = 0)
{
    if (status) {
        status->value(value);
        status->yrError(secondary);
    }
}

// A dialog result of the message line: -1 cancelled, below 999 an error of
// the lower layer, 999 and above an error of the dialog.
void dialogResult(YrStatus* status, int result)
{
    if (result == -1)
        fail(status, YR_CANCELLED);
    else if (result >= 999)
        fail(status, YR_INTERACTION_CODE, result);
    else
        fail(status, YR_LOWER_LAYER, result);
}

constexpr int kTextField = 256;

} // namespace

std::string fileDialogFilter(const std::string& extensions)
{
    if (extensions.empty())
        return "(*.*)|*.*||";
    if (extensions.find('|') != std::string::npos)
        return extensions;
    return "(*." + extensions + ")|*." + extensions + "||";
}

void fileDialogStart(const std::string& path, const std::string& folder, const std::string& defaultFolder,
                     std::string& startFolder, std::string& startFile)
{
    startFile.clear();
    if (!path.empty()) {
        const std::size_t cut = path.find_last_of("/\\");
        if (cut == std::string::npos) {
            startFolder = path;
        } else {
            startFile = path.substr(cut + 1);
            startFolder = path.substr(0, cut);
        }
        return;
    }
    startFolder = folder.empty() ? defaultFolder : folder;
}

YrDocument* CApplication::activeDocument(YrStatus* status)
{
    reset(status);
    CDocuments* documents = theDocuments();
    if (!documents) {
        fail(status, YR_NOT_AVAILABLE);
        return nullptr;
    }
    return documents->previousActive(status);
}

YrDocuments* CApplication::getDocuments(YrStatus*)
{
    CDocuments* documents = theDocuments();
    if (documents)
        documents->AddRef();
    return documents;
}

void CApplication::defineUserCurveKind(int kind, void* evaluator, void* d1, void* d2, void* d3, void* d4,
                                       YrStatus* status)
{
    reset(status);
    // The plug-in hands its callbacks over as untyped addresses: evaluator,
    // save, load, clone and destroy, in the kernel's order.
    if (const int st = gkDefUDCv(kind, reinterpret_cast<UDCvEvalFn>(evaluator), reinterpret_cast<UDSaveFn>(d1),
                                 reinterpret_cast<UDLoadFn>(d2), reinterpret_cast<UDCloneFn>(d3),
                                 reinterpret_cast<UDDestFn>(d4)))
        fail(status, YR_LOWER_LAYER, st);
}

void CApplication::defineUserSurfaceKind(int kind, void* evaluator, void* d1, void* d2, void* d3, void* d4,
                                         YrStatus* status)
{
    reset(status);
    if (const int st = gkDefUDSrf(kind, reinterpret_cast<UDSrfEvalFn>(evaluator), reinterpret_cast<UDSaveFn>(d1),
                                  reinterpret_cast<UDLoadFn>(d2), reinterpret_cast<UDCloneFn>(d3),
                                  reinterpret_cast<UDDestFn>(d4)))
        fail(status, YR_LOWER_LAYER, st);
}

void CApplication::menu(const YrString& title, const YrArray<YrString>& items, int& index, YrStatus* status)
{
    reset(status);
    const int n = items.size();
    if (n <= 0) {
        fail(status, YR_NOT_AVAILABLE);
        return;
    }
    std::vector<std::string> copies(static_cast<std::size_t>(n));
    std::vector<char*> entries(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        if (items[i].empty())
            continue; // an empty text is a null entry
        copies[static_cast<std::size_t>(i)].assign(items[i].data(), items[i].size());
        entries[static_cast<std::size_t>(i)] = copies[static_cast<std::size_t>(i)].data();
    }
    const std::string titleCopy(title.data(), title.size());
    int choice = -1, result = 999;
    if (messageLineDialogs().eMenu)
        messageLineDialogs().eMenu(titleCopy.c_str(), n, entries.data(), &choice, &result);
    index = choice;
    if (result == 0 || result == 1)
        return;
    index = -1;
    dialogResult(status, result);
}

void CApplication::runDialog(YrDialog* dialog, const YrString& okName, const YrString& cancelName, YrStatus* status)
{
    reset(status);
    YrWidget* widget = reinterpret_cast<YrWidget*>(dialog);
    if (!widget) {
        fail(status, YR_NOT_AVAILABLE);
        return;
    }
    widgetSetOnOff(widget, 1, status);
    if (status && !status->ok()) {
        YrStatus scratch;
        widgetRemoveUse(widget, &scratch);
        return;
    }
    const std::string ok(okName.data(), okName.size()), cancel(cancelName.data(), cancelName.size());
    for (bool done = false; !done;) {
        const int r = messageLineDialogs().inputWait ? messageLineDialogs().inputWait(1977) : yr_input_wait(1977);
        switch (r) {
        case 1:
        case 2:
            fail(status, YR_INTERACTION_CODE, r);
            done = true;
            break;
        case 4:
        case 8:
            if (strcasecmp(currentCommandName, ok.c_str()) == 0) {
                done = true;
            } else if (strcasecmp(currentCommandName, cancel.c_str()) == 0) {
                fail(status, YR_CANCELLED);
                done = true;
            } else if (messageLineDialogs().bell) {
                messageLineDialogs().bell();
            }
            break;
        case 6:
            done = true;
            break;
        default:
            break;
        }
    }
    YrStatus scratch;
    widgetSetOnOff(widget, 0, &scratch);
    widgetRemoveUse(widget, &scratch);
}

void CApplication::dataForm(const YrString& title, const YrArray<YrString>& labels, const YrArray<int>& kinds,
                            YrArray<eInputData>& values, YrStatus* status)
{
    reset(status);
    const int n = labels.size();
    if (n <= 0) {
        fail(status, YR_NOT_AVAILABLE);
        return;
    }
    if (kinds.size() < n || values.size() < n) {
        fail(status, YR_NOT_SUPPORTED); // a kind or a value is missing for a field
        return;
    }
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<std::string> labelCopies(count);
    std::vector<char*> labelPtrs(count);
    std::vector<int> codes(count, 0), integers(count, 0);
    std::vector<float> reals(count, 0.0f);
    std::vector<char> characters(count, 0);
    std::vector<std::unique_ptr<char[]>> texts(count);
    std::vector<char*> textPtrs(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const int k = static_cast<int>(i);
        labelCopies[i].assign(labels[k].data(), labels[k].size());
        labelPtrs[i] = labelCopies[i].data();
        switch (kinds[k]) {
        case 0:
            codes[i] = 1;
            integers[i] = values[k].kind;
            break;
        case 1:
            codes[i] = 0;
            reals[i] = static_cast<float>(values[k].number);
            break;
        case 2: {
            codes[i] = 4;
            texts[i] = std::make_unique<char[]>(kTextField);
            // at most 255 characters and the terminator fit the field
            const std::size_t len = std::min<std::size_t>(values[k].text.size(), kTextField - 1);
            std::memcpy(texts[i].get(), values[k].text.data(), len);
            texts[i][len] = '\0';
            textPtrs[i] = texts[i].get();
            break;
        }
        case 3:
            codes[i] = 3;
            characters[i] = static_cast<char>(values[k].kind & 0xff);
            break;
        default:
            fail(status, YR_NOT_SUPPORTED);
            return;
        }
    }
    const std::string titleCopy(title.data(), title.size());
    int result = 999;
    if (messageLineDialogs().eEdData)
        messageLineDialogs().eEdData(titleCopy.c_str(), n, labelPtrs.data(), codes.data(), reals.data(),
                                     integers.data(), characters.data(), textPtrs.data(), &result);
    for (std::size_t i = 0; i < count; ++i) {
        const int k = static_cast<int>(i);
        switch (kinds[k]) {
        case 0: values[k].kind = eInputType(integers[i]); break;
        case 1: values[k].number = static_cast<double>(reals[i]); break;
        case 2:
            texts[i][kTextField - 1] = '\0';
            values[k].text = texts[i].get();
            break;
        case 3: values[k].kind = eInputType(static_cast<unsigned char>(characters[i])); break;
        default: break;
        }
    }
    if (result == 1)
        return;
    dialogResult(status, result);
}

void CApplication::messageLine(const YrString& text, YrStatus* status)
{
    reset(status);
    const std::string t(text.data(), text.size());
    const char* lines[] = {t.c_str()};
    yr_msg_outv(1, lines);
}

void CApplication::message(const YrString& text, YrStatus* status)
{
    reset(status);
    const std::string t(text.data(), text.size());
    const char* lines[] = {t.c_str()};
    const int r = yr_warn_msgv(1, lines);
    if (r > 998)
        fail(status, YR_INTERACTION_CODE, r);
}

void CApplication::question(const YrString& text, int& answer, YrStatus* status)
{
    reset(status);
    const std::string t(text.data(), text.size());
    const int r = yr_yn_msg(t.c_str(), nullptr, 0);
    if (r < 999) {
        answer = r == 1 ? 1 : 0;
        return;
    }
    answer = 0;
    fail(status, YR_INTERACTION_CODE, r);
}

void CApplication::print(const YrString& text, YrStatus* status)
{
    reset(status);
    baselib::printf("%.*s\n", static_cast<int>(text.size()), text.data());
}

void CApplication::fileDialog(const YrString& title, YrString& file, int mode, const YrString& extension,
                              YrString* folder, YrStatus* status)
{
    reset(status);
    FileFormRequest request;
    request.title.assign(title.data(), title.size());
    request.filter = fileDialogFilter(std::string(extension.data(), extension.size()));
    request.save = mode == 1;
    char defaultFolder[1024] = "";
    yrp_get_gcv(12288, sizeof defaultFolder, defaultFolder);
    fileDialogStart(std::string(file.data(), file.size()),
                    folder ? std::string(folder->data(), folder->size()) : std::string(), defaultFolder,
                    request.folder, request.file);
    int answer = 0;
    if (const int err = fileSelectionForm(request, &answer)) {
        fail(status, YR_LOWER_LAYER, err);
        return;
    }
    if (answer == 1) {
        const std::string full = request.folder + "\\" + request.file;
        file.assign(full.data(), full.size());
        if (folder)
            folder->assign(request.folder.data(), request.folder.size());
    } else if (answer == 2) {
        fail(status, YR_CANCELLED);
    } else {
        fail(status, YR_LOWER_LAYER, answer);
    }
}

void CApplication::folderDialog(const YrString& title, const YrString& start, YrString& folder, int flag,
                                YrStatus* status)
{
    reset(status);
    std::string answer;
    if (const int err = folderSelectionForm(std::string(title.data(), title.size()),
                                            std::string(start.data(), start.size()), flag == 0 ? 1 : 0, answer)) {
        fail(status, YR_LOWER_LAYER, err);
        folder.clear();
        return;
    }
    if (answer.empty()) {
        fail(status, YR_CANCELLED);
        return;
    }
    folder.assign(answer.data(), answer.size());
}

void CApplication::loadPlugInModule(const YrString& path, int, YrStatus* status)
{
    reset(status);
    // The application is held for the length of the load.
    KvComPtr<IApplication> hold(static_cast<IApplication*>(this));
    loadPluginCore(std::string(path.data(), path.size()), static_cast<YrApplication*>(this), 0, status);
}

void CApplication::unloadPlugInModule(const YrString& name, YrStatus* status)
{
    reset(status);
    unloadPluginCore(std::string(name.data(), name.size()), status);
}
