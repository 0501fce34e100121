#include "ui/graphics/ydl_proxy.h"

YdlStructProxy::YdlStructProxy(YdlStruct* inner, std::string label) : inner_(inner), label_(std::move(label))
{
    if (inner_)
        inner_->setOuter(this);
}

YdlStructProxy::~YdlStructProxy()
{
    if (inner_ && inner_->outer() == this)
        inner_->setOuter(nullptr);
}

void YdlStructProxy::boundingBox(float box[6]) const
{
    if (inner_)
        inner_->boundingBox(box);
    else
        ydlBoxEmpty(box);
}

void YdlStructProxy::transform(const float m[12])
{
    if (inner_)
        inner_->transform(m);
}

void YdlStructProxy::writeAscii(std::ostream& out, int indent) const
{
    out << label_;
    if (ydlAsciiOptions() & 1)
        out << "[ ref: " << refs() << " ]";
    if (inner_)
        inner_->writeAscii(out, indent);
    else
        out << '\n';
}
