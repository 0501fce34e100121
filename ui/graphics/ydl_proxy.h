// A proxy that stands for an engine structure: it adopts the structure
// (telling it so with setOuter), forwards what it does not override, and
// prints its own label before the structure's description. The engine's
// structure and the record holding it own its lifetime; the proxy takes no
// reference and, when it goes, tells the structure that nothing stands for
// it any more.
#pragma once

#include "scenelib/ydl.h"

#include <string>

class YdlStructProxy : public YdlElement {
public:
    YdlStructProxy(YdlStruct* inner, std::string label);
    ~YdlStructProxy() override;
    YdlStructProxy(const YdlStructProxy&) = delete;
    YdlStructProxy& operator=(const YdlStructProxy&) = delete;

    YdlStruct* inner() const { return inner_; }
    int type() const override { return YDL_STRUCT; }
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    // The label, then with option bit 0 "[ ref: n ]", then the inner
    // structure's description.
    void writeAscii(std::ostream& out, int indent) const override;

private:
    YdlStruct* inner_;
    std::string label_;
};
