// scenelib display lists, kept as data: reference-counted typed elements,
// structures holding ordered elements, instances of structures with a
// 12-float transformation, the drawable owner interface, the element
// factory and a readable dump (writeAscii).
//
// Text is laid out in a fixed-advance font until stroke fonts exist: every
// character of a text of height h (word 20 of the record as a float, 1 when
// not positive) advances 0.6 h along the x axis of the text plane and
// stands h tall; the box spans [anchor, anchor + (n 0.6 h, h, 0)] in the
// plane (the plane matrix of words 30-41 when it is not all zero).
// Characters below 32 other than the tab cannot be laid out (status 276).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

enum YdlElementType : int {
    YDL_POLYLINE = 1,
    YDL_INSTANCE = 4,
    YDL_WAREA_DISPLAY = 5,
    YDL_MARKER = 6,
    YDL_TAG = 7,
    YDL_LINE_ATTR = 8,
    YDL_MULTILINE = 10,
    YDL_D_INSTANCE = 11,
    YDL_TEXT = 12,
    YDL_PGONSET = 13,
    YDL_MARKER_ATTR = 14,
    YDL_WAREA_INSTANCE = 16,
    YDL_WAREA_STR_INSTANCE = 17,
    YDL_STRUCT = 18,
    YDL_CONIC = 24,
};

// The most points a point element holds.
constexpr int YDL_MAX_POINTS = 512;
// Text status: the text could not be laid out.
constexpr int YDL_TEXT_LAYOUT_ERROR = 276;

class YdlStruct;

// The owner of a structure, which the engine asks who the structure draws
// and tells when it walks it.
class IDrawAble {
public:
    virtual unsigned AddRef() = 0;
    virtual unsigned Release() = 0;
    // Fills entity handle, value mask, value word, display flags: 0, or 1
    // when the owner is no entity.
    virtual int inqInfo(int info[4]) = 0;
    virtual void beginTraverse() = 0;
    virtual void endTraverse() = 0;
    virtual void enterDraw() = 0;
    virtual void leaveDraw() = 0;
    virtual YdlStruct* getStruct() = 0;

protected:
    ~IDrawAble() = default;
};

class YdlElement {
public:
    YdlElement() = default;
    YdlElement(const YdlElement&) = delete;
    YdlElement& operator=(const YdlElement&) = delete;
    virtual ~YdlElement() = default;

    unsigned AddRef() { return ++refs_; }
    // Destroys the element when no reference is left.
    unsigned Release();
    unsigned refs() const { return refs_; }

    virtual int type() const = 0;
    // {xmin, xmax, ymin, ymax, zmin, zmax}; empty: xmin > xmax.
    virtual void boundingBox(float box[6]) const;
    // Applies the 3 by 3 matrix (rows) and the translation of m.
    virtual void transform(const float m[12]);
    virtual void writeAscii(std::ostream& out, int indent) const = 0;

private:
    unsigned refs_ = 0;
};

// Polyline (1), multiline (10).
class YdlPoints : public YdlElement {
public:
    explicit YdlPoints(int type) : type_(type) {}
    int type() const override { return type_; }
    // 1 for a negative count; counts above 512 are cut.
    int setCount(int n);
    // 1 for an index outside the count.
    int setPoint(int i, const float p[3]);
    int count() const { return static_cast<int>(points_.size() / 3); }
    const float* point(int i) const { return &points_[3 * static_cast<std::size_t>(i)]; }
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    int type_;
    std::vector<float> points_;
};

class YdlMarker : public YdlElement {
public:
    int type() const override { return YDL_MARKER; }
    // 1 when a coordinate is not finite.
    int setData(const float p[3]);
    const float* position() const { return p_; }
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    float p_[3] = {0, 0, 0};
};

// Line attributes (8), marker attributes (14): two words passed through.
class YdlAttr : public YdlElement {
public:
    explicit YdlAttr(int type) : type_(type) {}
    int type() const override { return type_; }
    void set(int a, int b)
    {
        a_ = a;
        b_ = b;
    }
    int a() const { return a_; }
    int b() const { return b_; }
    void writeAscii(std::ostream& out, int indent) const override;

private:
    int type_;
    int a_ = 0, b_ = 0;
};

class YdlTag : public YdlElement {
public:
    int type() const override { return YDL_TAG; }
    void set(short tag, int value)
    {
        tag_ = tag;
        value_ = value;
    }
    short tag() const { return tag_; }
    int value() const { return value_; }
    void writeAscii(std::ostream& out, int indent) const override;

private:
    short tag_ = 0;
    int value_ = 0;
};

class YdlText : public YdlElement {
public:
    int type() const override { return YDL_TEXT; }
    int setRecord(const int record[48]);
    void getRecord(int record[48]) const;
    void setAnchor(const float p[3]);
    const float* anchor() const { return anchor_; }
    // 276 when a character cannot be laid out (the error is kept for error).
    int setString(const char* text, int length);
    const std::string& text() const { return text_; }
    // The layout error: text and the first and last offending positions.
    void error(std::string& text, int& first, int& last) const;
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;
    // The advance of one character per unit of height.
    static constexpr float kAdvance = 0.6f;

private:
    int record_[48] = {};
    float anchor_[3] = {0, 0, 0};
    std::string text_;
    std::string error_;
    int errFirst_ = -1, errLast_ = -1;
};

// A polygon set. Kind 1: polygons, sizes hold each polygon's last vertex
// index; kinds 2 and 8: one strip or fan; kind 4: a mesh of n by m
// vertices.
class YdlPgonSet : public YdlElement {
public:
    int type() const override { return YDL_PGONSET; }
    // Kind 1 header: flags, polygon count, vertex count; 1 for a count or
    // vertex count below 1.
    int setHeader1(int flags, int count, int vertexCount);
    int setLastVertex(int polygon, int index);
    // Kinds 2 and 8: flags and count; the vertex count follows with
    // setVertexCount. 1 for a count below 1.
    int setHeaderStrip(int kind, int flags, int count, int vertexCount);
    // Kind 4: n by m vertices (both at least 2).
    int setHeaderMesh(int flags, int n, int m);
    int setVertex(int i, const float p[3]);
    int setNormal(int i, const float p[3]);
    int setColour(int i, std::uint32_t rgba);
    int setTexCoord(int i, const float st[2]);
    void enableNormals();

    int kind() const { return kind_; }
    int flags() const { return flags_; }
    int count() const { return count_; }
    int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
    int normalCount() const { return static_cast<int>(normals_.size() / 3); }
    const std::vector<int>& sizes() const { return sizes_; }
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<float>& normals() const { return normals_; }
    const std::vector<std::uint32_t>& colours() const { return colours_; }
    const std::vector<float>& texCoords() const { return tex_; }
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    void sizeArrays(int vertices);
    int kind_ = 0;
    int flags_ = 0;
    int count_ = 0;
    std::vector<int> sizes_;
    std::vector<float> vertices_, normals_, tex_;
    std::vector<std::uint32_t> colours_;
};

// Conic polyline: three vectors, two doubles and an int passed through;
// its polyline is the arc of the ellipse centre + cos t u + sin t v for t
// from the first double to the second.
class YdlConic : public YdlElement {
public:
    int type() const override { return YDL_CONIC; }
    int setVectors(const float a[3], const float b[3], const float c[3]);
    int setParams(double t0, double t1, int n);
    void getData(float a[3], float b[3], float c[3], double* t0, double* t1, int* n) const;
    // Writes up to capacity points of the polyline; the number written.
    int polyline(float (*points)[3], int capacity) const;
    void boundingBox(float box[6]) const override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    float v_[3][3] = {};
    double t0_ = 0, t1_ = 0;
    int n_ = 0;
};

// Instances (4, 5, 11, 16, 17) of a structure, with a transformation.
class YdlInstance : public YdlElement {
public:
    explicit YdlInstance(int type);
    ~YdlInstance() override;
    int type() const override { return type_; }
    // Takes a reference to the shown structure (null clears it).
    void setStruct(YdlStruct* target);
    YdlStruct* referencedStruct() const { return target_; }
    void setMatrix(const float m[12]);
    void getMatrix(float m[12]) const;
    bool isIdentity() const;
    void reset();
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    int type_;
    YdlStruct* target_ = nullptr;
    float m_[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class YdlStruct : public YdlElement {
public:
    ~YdlStruct() override;
    int type() const override { return YDL_STRUCT; }
    // Without a new reference; null outside 0..count-1.
    YdlElement* element(int index) const;
    int count() const { return static_cast<int>(elements_.size()); }
    // Asks the drawable; non-zero when there is none or it is no entity.
    int tagRecord(int record[4]) const;
    // The structure takes a reference to each element it holds.
    void append(YdlElement* e);
    void removeAll();
    // Before index (0..count); ignored outside.
    void insert(int index, YdlElement* e);
    void removeElement(YdlElement* e);
    void remove(int index);
    void replace(int index, YdlElement* e);
    void setDrawAble(IDrawAble* d) { drawable_ = d; }
    IDrawAble* drawAble() const { return drawable_; }
    void transformRange(const float m[12], int first, int last);
    void touch() { ++touched_; }
    int touched() const { return touched_; }
    void setOuter(YdlElement* proxy) { outer_ = proxy; }
    YdlElement* outer() const { return outer_; }
    void boundingBox(float box[6]) const override;
    void transform(const float m[12]) override;
    void writeAscii(std::ostream& out, int indent) const override;

private:
    std::vector<YdlElement*> elements_;
    IDrawAble* drawable_ = nullptr;
    YdlElement* outer_ = nullptr;
    int touched_ = 0;
};

// The mid structure of a scene: posted structures with their tokens.
class YdlMidStruct : public YdlStruct {
public:
    // A non-zero token for a posted structure.
    int registerPosted(YdlStruct* s);
    void writeAscii(std::ostream& out, int indent) const override;

private:
    int nextToken_ = 0;
};

// The engine's creator of elements; each is returned with no reference.
struct YdlFactory {
    static YdlStruct* createStruct();
    static YdlMidStruct* createMidStruct();
    static YdlText* createText();
    static YdlAttr* createLineAttr();
    static YdlAttr* createMarkerAttr();
    static YdlTag* createTag();
    static YdlMarker* createMarker();
    static YdlPgonSet* createPgonSet();
    static YdlInstance* createInstance(int type);
    static YdlConic* createConic();
    // Refuses the next n creations (null), for tests of failure paths.
    static void failNext(int n);
};

// An empty element of a type code; null for codes the engine does not make.
YdlElement* ydlElementTypeCreator(int type);

// The empty box.
void ydlBoxEmpty(float box[6]);
void ydlBoxAdd(float box[6], const float p[3]);
void ydlBoxUnion(float box[6], const float other[6]);
// p' = M p + t for the 12-float matrix (rows, then translation).
void ydlTransformPoint(const float m[12], float p[3]);

// ---- the fixed-advance font ----
// Every positive font number is the one fixed-advance font. At height 1 a
// character advances 0.6; a blank or a tab draws nothing, every other
// character draws one outline: the closed box (0.1, 0) (0.5, 0) (0.5, 1)
// (0.1, 1) (0.1, 0) of its cell.
constexpr int YDL_TEXT_CAPACITY = 267; // the caller's buffer is too small
constexpr int YDL_FONT_NONE = 261;     // no such font, character or outline

// The text broken into stroke polylines: counts[i] points each, three
// floats a point, one after another.
struct text_polyline {
    std::vector<int> counts;
    std::vector<float> points;
};

// The advance per unit of height of a font; 0 for a font number below 1.
float ydl_font_get_RAPratio(int font);
// The outlines of a character: their count and a handle for
// ydl_font_get_polyline; 0, or 261 for no font, 276 for a character the
// font cannot lay out (below 32 other than the tab).
int scenelibGetChar(int font, int character, int* outlines, int* handle);
// One outline of a character handle at height 1 (capacity points at most):
// 0, 261 for an unknown handle or outline, 267 when it does not fit.
int ydl_font_get_polyline(int handle, int outline, int capacity, int* count, float (*points)[3]);
// The strokes of a text as segments (two points each) in world
// coordinates: the style words (word 20 the height as a float), the plane
// (12 floats; all zero stands for the identity), the anchor and the
// characters. result: the plane the text was laid out in. 0, 276 for a
// character outside the font, 267 when capacity points are too few
// (count then says how many are needed).
int internalBreakText(const int style[30], const float plane[12], const float anchor[3], const char* text, int length,
                      float (*points)[3], int capacity, int* count, float result[12]);
// The strokes of a text element's record, anchor and characters as one
// closed polyline per drawn character; 0 or 276.
int gfxBreakText(const int record[48], const float anchor[3], const char* text, int length, text_polyline& out);

// Options of the readable dump; bit 0 adds reference counts of proxies.
int& ydlAsciiOptions();
