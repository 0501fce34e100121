#include "scenelib/ydl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace {

int gFailNext = 0;

template <class T, class... A>
T* make(A... args)
{
    if (gFailNext > 0) {
        --gFailNext;
        return nullptr;
    }
    return new (std::nothrow) T(args...);
}

void pad(std::ostream& out, int indent)
{
    for (int i = 0; i < indent; ++i)
        out << "  ";
}

void writePoint(std::ostream& out, const float* p)
{
    out << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
}

void boxOfPoints(const std::vector<float>& pts, float box[6])
{
    ydlBoxEmpty(box);
    for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
        ydlBoxAdd(box, &pts[i]);
}

void transformPoints(std::vector<float>& pts, const float m[12])
{
    for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
        ydlTransformPoint(m, &pts[i]);
}

void transformVector(const float m[12], float* v)
{
    const float x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r)
        v[r] = m[3 * r] * x + m[3 * r + 1] * y + m[3 * r + 2] * z;
}

// Where a text stands: its height (word 20 of the style as a float, 1 when
// not positive), the rotation of its plane (words 30-41; all zero stands
// for the identity) and its anchor. place maps a point of the text at
// height 1 into the world.
struct TextFrame {
    float h = 1;
    float plane[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float anchor[3] = {0, 0, 0};
    TextFrame(const int* style, const int* planeWords, const float at[3])
    {
        std::memcpy(&h, &style[20], sizeof h);
        if (!(h > 0) || !std::isfinite(h))
            h = 1;
        float m[12];
        std::memcpy(m, planeWords, sizeof m);
        if (std::any_of(m, m + 12, [](float v) { return v != 0; }))
            std::copy(m, m + 12, plane);
        std::copy(at, at + 3, anchor);
    }
    void place(float x, float y, float p[3]) const
    {
        p[0] = x * h;
        p[1] = y * h;
        p[2] = 0;
        transformVector(plane, p);
        for (int k = 0; k < 3; ++k)
            p[k] += anchor[k];
    }
};

// The outline of a drawn character at height 1, from x0 along the line.
constexpr float kGlyph[5][2] = {{0.1f, 0}, {0.5f, 0}, {0.5f, 1}, {0.1f, 1}, {0.1f, 0}};

bool drawn(unsigned char c)
{
    return c != ' ' && c != '\t';
}

bool layable(unsigned char c)
{
    return c >= 32 || c == '\t';
}

} // namespace

void ydlBoxEmpty(float box[6])
{
    box[0] = box[2] = box[4] = FLT_MAX;
    box[1] = box[3] = box[5] = -FLT_MAX;
}

void ydlBoxAdd(float box[6], const float p[3])
{
    for (int k = 0; k < 3; ++k) {
        box[2 * k] = std::min(box[2 * k], p[k]);
        box[2 * k + 1] = std::max(box[2 * k + 1], p[k]);
    }
}

void ydlBoxUnion(float box[6], const float other[6])
{
    if (other[0] > other[1])
        return;
    for (int k = 0; k < 3; ++k) {
        box[2 * k] = std::min(box[2 * k], other[2 * k]);
        box[2 * k + 1] = std::max(box[2 * k + 1], other[2 * k + 1]);
    }
}

void ydlTransformPoint(const float m[12], float p[3])
{
    transformVector(m, p);
    for (int r = 0; r < 3; ++r)
        p[r] += m[9 + r];
}

// ---- element ------------------------------------------------------------------------

unsigned YdlElement::Release()
{
    if (refs_ <= 1) {
        delete this;
        return 0;
    }
    return --refs_;
}

void YdlElement::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
}

void YdlElement::transform(const float*)
{
}

// ---- points ---------------------------------------------------------------------------

int YdlPoints::setCount(int n)
{
    if (n < 0)
        return 1;
    points_.assign(3 * static_cast<std::size_t>(std::min(n, YDL_MAX_POINTS)), 0.0f);
    return 0;
}

int YdlPoints::setPoint(int i, const float p[3])
{
    if (i < 0 || i >= count())
        return 1;
    std::copy(p, p + 3, points_.begin() + 3 * i);
    return 0;
}

void YdlPoints::boundingBox(float box[6]) const
{
    boxOfPoints(points_, box);
}

void YdlPoints::transform(const float m[12])
{
    transformPoints(points_, m);
}

void YdlPoints::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << (type_ == YDL_MULTILINE ? "Multiline " : "Polyline ") << count();
    for (int i = 0; i < count(); ++i) {
        out << ' ';
        writePoint(out, point(i));
    }
    out << '\n';
}

// ---- marker, attributes, tag -------------------------------------------------------------

int YdlMarker::setData(const float p[3])
{
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return 1;
    std::copy(p, p + 3, p_);
    return 0;
}

void YdlMarker::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
    ydlBoxAdd(box, p_);
}

void YdlMarker::transform(const float m[12])
{
    ydlTransformPoint(m, p_);
}

void YdlMarker::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Marker ";
    writePoint(out, p_);
    out << '\n';
}

void YdlAttr::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << (type_ == YDL_LINE_ATTR ? "LineAttr " : "MarkerAttr ") << a_ << ' ' << b_ << '\n';
}

void YdlTag::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Tag " << tag_ << ' ' << value_ << '\n';
}

// ---- text -------------------------------------------------------------------------------

int YdlText::setRecord(const int record[48])
{
    std::copy(record, record + 48, record_);
    return 0;
}

void YdlText::getRecord(int record[48]) const
{
    std::copy(record_, record_ + 48, record);
}

void YdlText::setAnchor(const float p[3])
{
    std::copy(p, p + 3, anchor_);
}

int YdlText::setString(const char* text, int length)
{
    error_.clear();
    errFirst_ = errLast_ = -1;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 && c != '\t') {
            if (errFirst_ < 0)
                errFirst_ = i;
            errLast_ = i;
        }
    }
    if (errFirst_ >= 0) {
        error_ = "character outside the font";
        return YDL_TEXT_LAYOUT_ERROR;
    }
    text_.assign(text, static_cast<std::size_t>(length));
    return 0;
}

void YdlText::error(std::string& text, int& first, int& last) const
{
    text = error_;
    first = errFirst_;
    last = errLast_;
}

void YdlText::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
    if (text_.empty())
        return;
    const TextFrame f(record_, record_ + 30, anchor_);
    const float w = kAdvance * static_cast<float>(text_.size());
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, 1}, {w, 1}};
    for (const auto& c : corners) {
        float p[3];
        f.place(c[0], c[1], p);
        ydlBoxAdd(box, p);
    }
}

void YdlText::transform(const float m[12])
{
    ydlTransformPoint(m, anchor_);
}

void YdlText::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Text ";
    writePoint(out, anchor_);
    out << " \"" << text_ << "\"\n";
}

// ---- polygon set --------------------------------------------------------------------------

void YdlPgonSet::sizeArrays(int vertices)
{
    vertices_.assign(3 * static_cast<std::size_t>(vertices), 0.0f);
    normals_.clear();
    colours_.assign((flags_ & 1) ? static_cast<std::size_t>(vertices) : 0u, 0u);
    tex_.assign((flags_ & 8) ? 2 * static_cast<std::size_t>(vertices) : 0u, 0.0f);
}

int YdlPgonSet::setHeader1(int flags, int count, int vertexCount)
{
    if (count < 1 || vertexCount < 1)
        return 1;
    kind_ = 1;
    flags_ = flags;
    count_ = count;
    sizes_.assign(static_cast<std::size_t>(count), 0);
    sizes_.back() = vertexCount - 1;
    sizeArrays(vertexCount);
    return 0;
}

int YdlPgonSet::setLastVertex(int polygon, int index)
{
    if (kind_ != 1 || polygon < 0 || polygon >= count_ || index < 0 || index >= vertexCount())
        return 1;
    sizes_[static_cast<std::size_t>(polygon)] = index;
    return 0;
}

int YdlPgonSet::setHeaderStrip(int kind, int flags, int count, int vertexCount)
{
    if ((kind != 2 && kind != 8) || count < 1 || vertexCount < 3)
        return 1;
    kind_ = kind;
    flags_ = flags;
    count_ = count;
    sizes_.assign(1, vertexCount);
    sizeArrays(vertexCount);
    return 0;
}

int YdlPgonSet::setHeaderMesh(int flags, int n, int m)
{
    if (n < 2 || m < 2)
        return 1;
    kind_ = 4;
    flags_ = flags;
    count_ = (m - 1) * (n - 1);
    sizes_ = {n, m};
    sizeArrays(n * m);
    return 0;
}

int YdlPgonSet::setVertex(int i, const float p[3])
{
    if (i < 0 || i >= vertexCount())
        return 1;
    std::copy(p, p + 3, vertices_.begin() + 3 * i);
    return 0;
}

void YdlPgonSet::enableNormals()
{
    normals_.assign(vertices_.size(), 0.0f);
}

int YdlPgonSet::setNormal(int i, const float p[3])
{
    if (i < 0 || i >= normalCount())
        return 1;
    std::copy(p, p + 3, normals_.begin() + 3 * i);
    return 0;
}

int YdlPgonSet::setColour(int i, std::uint32_t rgba)
{
    if (i < 0 || static_cast<std::size_t>(i) >= colours_.size())
        return 1;
    colours_[static_cast<std::size_t>(i)] = rgba;
    return 0;
}

int YdlPgonSet::setTexCoord(int i, const float st[2])
{
    if (i < 0 || 2 * static_cast<std::size_t>(i) >= tex_.size())
        return 1;
    tex_[2 * static_cast<std::size_t>(i)] = st[0];
    tex_[2 * static_cast<std::size_t>(i) + 1] = st[1];
    return 0;
}

void YdlPgonSet::boundingBox(float box[6]) const
{
    boxOfPoints(vertices_, box);
}

void YdlPgonSet::transform(const float m[12])
{
    transformPoints(vertices_, m);
    for (std::size_t i = 0; i + 2 < normals_.size(); i += 3)
        transformVector(m, &normals_[i]);
}

void YdlPgonSet::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "PolygonSet kind " << kind_ << " flags " << flags_ << " count " << count_ << " vertices "
        << vertexCount() << '\n';
}

// ---- conic --------------------------------------------------------------------------------

int YdlConic::setVectors(const float a[3], const float b[3], const float c[3])
{
    for (int k = 0; k < 3; ++k) {
        v_[0][k] = a[k];
        v_[1][k] = b[k];
        v_[2][k] = c[k];
    }
    return 0;
}

int YdlConic::setParams(double t0, double t1, int n)
{
    if (n < 2 || !std::isfinite(t0) || !std::isfinite(t1))
        return 1;
    t0_ = t0;
    t1_ = t1;
    n_ = std::min(n, YDL_MAX_POINTS);
    return 0;
}

void YdlConic::getData(float a[3], float b[3], float c[3], double* t0, double* t1, int* n) const
{
    for (int k = 0; k < 3; ++k) {
        a[k] = v_[0][k];
        b[k] = v_[1][k];
        c[k] = v_[2][k];
    }
    *t0 = t0_;
    *t1 = t1_;
    *n = n_;
}

int YdlConic::polyline(float (*points)[3], int capacity) const
{
    const int n = std::min(n_, capacity);
    for (int i = 0; i < n; ++i) {
        const double t = t0_ + (t1_ - t0_) * i / (n_ - 1);
        for (int k = 0; k < 3; ++k)
            points[i][k] = static_cast<float>(v_[0][k] + std::cos(t) * v_[1][k] + std::sin(t) * v_[2][k]);
    }
    return n;
}

void YdlConic::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
    std::vector<float> pts(3 * static_cast<std::size_t>(n_));
    const int n = polyline(reinterpret_cast<float(*)[3]>(pts.data()), n_);
    for (int i = 0; i < n; ++i)
        ydlBoxAdd(box, &pts[3 * static_cast<std::size_t>(i)]);
}

void YdlConic::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Conic ";
    writePoint(out, v_[0]);
    out << " [" << t0_ << ", " << t1_ << "] " << n_ << '\n';
}

// ---- instance -------------------------------------------------------------------------------

YdlInstance::YdlInstance(int type) : type_(type)
{
}

YdlInstance::~YdlInstance()
{
    if (target_)
        target_->Release();
}

void YdlInstance::setStruct(YdlStruct* target)
{
    if (target)
        target->AddRef();
    if (target_)
        target_->Release();
    target_ = target;
}

void YdlInstance::setMatrix(const float m[12])
{
    std::copy(m, m + 12, m_);
}

void YdlInstance::getMatrix(float m[12]) const
{
    std::copy(m_, m_ + 12, m);
}

bool YdlInstance::isIdentity() const
{
    static const float id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    return std::equal(m_, m_ + 12, id);
}

void YdlInstance::reset()
{
    static const float id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(id, id + 12, m_);
}

void YdlInstance::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
    if (!target_)
        return;
    float inner[6];
    target_->boundingBox(inner);
    if (inner[0] > inner[1])
        return;
    for (int c = 0; c < 8; ++c) {
        float p[3] = {inner[c & 1], inner[2 + ((c >> 1) & 1)], inner[4 + ((c >> 2) & 1)]};
        ydlTransformPoint(m_, p);
        ydlBoxAdd(box, p);
    }
}

void YdlInstance::transform(const float m[12])
{
    // this' = m o this
    float out[12];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = m[3 * r] * m_[c] + m[3 * r + 1] * m_[3 + c] + m[3 * r + 2] * m_[6 + c];
    float t[3] = {m_[9], m_[10], m_[11]};
    ydlTransformPoint(m, t);
    std::copy(out, out + 9, m_);
    std::copy(t, t + 3, m_ + 9);
}

void YdlInstance::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Instance " << type_;
    if (!isIdentity()) {
        out << " [";
        for (int i = 0; i < 12; ++i)
            out << (i ? " " : "") << m_[i];
        out << "]";
    }
    out << (target_ ? "" : " (none)") << '\n';
}

// ---- structure --------------------------------------------------------------------------------

YdlStruct::~YdlStruct()
{
    removeAll();
}

YdlElement* YdlStruct::element(int index) const
{
    return index >= 0 && index < count() ? elements_[static_cast<std::size_t>(index)] : nullptr;
}

int YdlStruct::tagRecord(int record[4]) const
{
    return drawable_ ? drawable_->inqInfo(record) : 1;
}

void YdlStruct::append(YdlElement* e)
{
    if (!e)
        return;
    e->AddRef();
    elements_.push_back(e);
}

void YdlStruct::removeAll()
{
    std::vector<YdlElement*> old;
    old.swap(elements_);
    for (YdlElement* e : old)
        e->Release();
}

void YdlStruct::insert(int index, YdlElement* e)
{
    if (!e || index < 0 || index > count())
        return;
    e->AddRef();
    elements_.insert(elements_.begin() + index, e);
}

void YdlStruct::removeElement(YdlElement* e)
{
    auto it = std::find(elements_.begin(), elements_.end(), e);
    if (it == elements_.end())
        return;
    elements_.erase(it);
    e->Release();
}

void YdlStruct::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    YdlElement* e = elements_[static_cast<std::size_t>(index)];
    elements_.erase(elements_.begin() + index);
    e->Release();
}

void YdlStruct::replace(int index, YdlElement* e)
{
    if (!e || index < 0 || index >= count())
        return;
    e->AddRef();
    YdlElement* old = elements_[static_cast<std::size_t>(index)];
    elements_[static_cast<std::size_t>(index)] = e;
    old->Release();
}

void YdlStruct::transformRange(const float m[12], int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    for (int i = first; i <= last; ++i)
        elements_[static_cast<std::size_t>(i)]->transform(m);
}

void YdlStruct::boundingBox(float box[6]) const
{
    ydlBoxEmpty(box);
    for (const YdlElement* e : elements_) {
        float b[6];
        e->boundingBox(b);
        ydlBoxUnion(box, b);
    }
}

void YdlStruct::transform(const float m[12])
{
    transformRange(m, 0, count() - 1);
}

void YdlStruct::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Struct " << count() << '\n';
    for (const YdlElement* e : elements_)
        e->writeAscii(out, indent + 1);
}

int YdlMidStruct::registerPosted(YdlStruct*)
{
    return ++nextToken_ == 0 ? ++nextToken_ : nextToken_;
}

void YdlMidStruct::writeAscii(std::ostream& out, int indent) const
{
    pad(out, indent);
    out << "Scene " << count() << '\n';
    for (int i = 0; i < count(); ++i)
        element(i)->writeAscii(out, indent + 1);
}

// ---- factory ----------------------------------------------------------------------------------

YdlStruct* YdlFactory::createStruct() { return make<YdlStruct>(); }
YdlMidStruct* YdlFactory::createMidStruct() { return make<YdlMidStruct>(); }
YdlText* YdlFactory::createText() { return make<YdlText>(); }
YdlAttr* YdlFactory::createLineAttr() { return make<YdlAttr>(int(YDL_LINE_ATTR)); }
YdlAttr* YdlFactory::createMarkerAttr() { return make<YdlAttr>(int(YDL_MARKER_ATTR)); }
YdlTag* YdlFactory::createTag() { return make<YdlTag>(); }
YdlMarker* YdlFactory::createMarker() { return make<YdlMarker>(); }
YdlPgonSet* YdlFactory::createPgonSet() { return make<YdlPgonSet>(); }
YdlConic* YdlFactory::createConic() { return make<YdlConic>(); }

YdlInstance* YdlFactory::createInstance(int type)
{
    switch (type) {
    case YDL_INSTANCE: case YDL_WAREA_DISPLAY: case YDL_D_INSTANCE: case YDL_WAREA_INSTANCE:
    case YDL_WAREA_STR_INSTANCE:
        return make<YdlInstance>(type);
    default:
        return nullptr;
    }
}

void YdlFactory::failNext(int n)
{
    gFailNext = n;
}

YdlElement* ydlElementTypeCreator(int type)
{
    switch (type) {
    case YDL_POLYLINE: case YDL_MULTILINE:
        return make<YdlPoints>(type);
    case YDL_MARKER: return YdlFactory::createMarker();
    case YDL_TAG: return YdlFactory::createTag();
    case YDL_LINE_ATTR: return YdlFactory::createLineAttr();
    case YDL_MARKER_ATTR: return YdlFactory::createMarkerAttr();
    case YDL_TEXT: return YdlFactory::createText();
    case YDL_PGONSET: return YdlFactory::createPgonSet();
    case YDL_STRUCT: return YdlFactory::createStruct();
    case YDL_CONIC: return YdlFactory::createConic();
    default: return YdlFactory::createInstance(type);
    }
}

int& ydlAsciiOptions()
{
    static int options = 0;
    return options;
}

// ---- the fixed-advance font ------------------------------------------------------------------

float ydl_font_get_RAPratio(int font)
{
    return font > 0 ? YdlText::kAdvance : 0.0f;
}

int scenelibGetChar(int font, int character, int* outlines, int* handle)
{
    if (font < 1)
        return YDL_FONT_NONE;
    const auto c = static_cast<unsigned char>(character);
    if (character < 0 || character > 255 || !layable(c))
        return YDL_TEXT_LAYOUT_ERROR;
    *outlines = drawn(c) ? 1 : 0;
    *handle = 256 * font + character;
    return 0;
}

int ydl_font_get_polyline(int handle, int outline, int capacity, int* count, float (*points)[3])
{
    const int character = handle % 256;
    if (handle < 256 || !layable(static_cast<unsigned char>(character)) ||
        !drawn(static_cast<unsigned char>(character)) || outline != 0)
        return YDL_FONT_NONE;
    *count = 5;
    if (capacity < 5)
        return YDL_TEXT_CAPACITY;
    for (int i = 0; i < 5; ++i) {
        points[i][0] = kGlyph[i][0];
        points[i][1] = kGlyph[i][1];
        points[i][2] = 0;
    }
    return 0;
}

namespace {

// Calls out(point) for the glyph points of every drawn character, a glyph
// at a time (begin(index) first); 276 for a character outside the font.
template <class Begin, class Out>
int walkGlyphs(const TextFrame& f, const char* text, int length, Begin begin, Out out)
{
    for (int i = 0; i < length; ++i)
        if (!layable(static_cast<unsigned char>(text[i])))
            return YDL_TEXT_LAYOUT_ERROR;
    for (int i = 0; i < length; ++i) {
        if (!drawn(static_cast<unsigned char>(text[i])))
            continue;
        begin();
        const float x0 = YdlText::kAdvance * static_cast<float>(i);
        for (const auto& g : kGlyph) {
            float p[3];
            f.place(x0 + g[0], g[1], p);
            out(p);
        }
    }
    return 0;
}

} // namespace

int internalBreakText(const int style[30], const float plane[12], const float anchor[3], const char* text, int length,
                      float (*points)[3], int capacity, int* count, float result[12])
{
    int planeWords[12];
    std::memcpy(planeWords, plane, sizeof planeWords);
    const TextFrame f(style, planeWords, anchor);
    std::vector<float> pts;
    const int rc = walkGlyphs(
        f, text, std::max(length, 0), [] {},
        [&pts](const float p[3]) { pts.insert(pts.end(), p, p + 3); });
    if (rc)
        return rc;
    // Four sides a glyph, each a segment of two points.
    const int glyphs = static_cast<int>(pts.size() / 15);
    *count = 8 * glyphs;
    if (*count > capacity)
        return YDL_TEXT_CAPACITY;
    int n = 0;
    for (int g = 0; g < glyphs; ++g)
        for (int side = 0; side < 4; ++side)
            for (int end = 0; end < 2; ++end, ++n)
                std::copy_n(&pts[15 * static_cast<std::size_t>(g) + 3 * static_cast<std::size_t>(side + end)], 3,
                            points[n]);
    std::copy(f.plane, f.plane + 12, result);
    return 0;
}

int gfxBreakText(const int record[48], const float anchor[3], const char* text, int length, text_polyline& out)
{
    text_polyline r;
    const int rc = walkGlyphs(
        TextFrame(record, record + 30, anchor), text, std::max(length, 0), [&r] { r.counts.push_back(5); },
        [&r](const float p[3]) { r.points.insert(r.points.end(), p, p + 3); });
    if (rc == 0)
        out = std::move(r);
    return rc;
}
