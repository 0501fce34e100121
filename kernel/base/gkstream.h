// The abstract typed stream through which every kernel object is stored and
// loaded. The application supplies the concrete streams; the kernel relies
// only on the order of the typed calls and on the control call.
#pragma once

class gkstream {
public:
    gkstream() = default;
    gkstream(const gkstream&) {}
    gkstream& operator=(const gkstream&) { return *this; }
    virtual ~gkstream() = default;

    // Non-zero while no read or write has failed.
    virtual int good() = 0;
    // Non-zero when no further object is available.
    virtual int atEnd() = 0;
    // Control call. Mode 0 (null arguments): made by the writer before every
    // object of the end section and once after the last. Mode 1: made by the
    // loader before each object of the end section; a points to an int holding
    // the status of the previous object, b to an int scratch value of the
    // stream. The loader reads another object only when the int is 0 after the
    // call. This body leaves both alone.
    virtual gkstream& do_something(void* mode, void* a, void* b);

    virtual void put(long double v) = 0;
    virtual void put(double v) = 0;
    virtual void put(float v) = 0;
    virtual void put(unsigned short v) = 0;
    virtual void put(short v) = 0;
    virtual void put(unsigned long v) = 0;
    virtual void put(long v) = 0;
    virtual void put(unsigned int v) = 0;
    virtual void put(int v) = 0;
    virtual void put(const void* v) = 0;
    virtual void put(const signed char* v) = 0;
    virtual void put(const unsigned char* v) = 0;
    virtual void put(const char* v) = 0;
    virtual void put(signed char v) = 0;
    virtual void put(unsigned char v) = 0;
    virtual void put(char v) = 0;

    virtual void get(long double& v) = 0;
    virtual void get(double& v) = 0;
    virtual void get(float& v) = 0;
    virtual void get(unsigned short& v) = 0;
    virtual void get(short& v) = 0;
    virtual void get(unsigned long& v) = 0;
    virtual void get(long& v) = 0;
    virtual void get(unsigned int& v) = 0;
    virtual void get(int& v) = 0;
    virtual void get(void* v) = 0;
    virtual void get(signed char* v) = 0;
    virtual void get(unsigned char* v) = 0;
    virtual void get(char* v) = 0;
    virtual void get(signed char& v) = 0;
    virtual void get(unsigned char& v) = 0;
    virtual void get(char& v) = 0;

    gkstream& operator<<(long double v) { put(v); return *this; }
    gkstream& operator<<(double v) { put(v); return *this; }
    gkstream& operator<<(float v) { put(v); return *this; }
    gkstream& operator<<(unsigned short v) { put(v); return *this; }
    gkstream& operator<<(short v) { put(v); return *this; }
    gkstream& operator<<(unsigned long v) { put(v); return *this; }
    gkstream& operator<<(long v) { put(v); return *this; }
    gkstream& operator<<(unsigned int v) { put(v); return *this; }
    gkstream& operator<<(int v) { put(v); return *this; }
    gkstream& operator<<(const void* v) { put(v); return *this; }
    gkstream& operator<<(const signed char* v) { put(v); return *this; }
    gkstream& operator<<(const unsigned char* v) { put(v); return *this; }
    gkstream& operator<<(const char* v) { put(v); return *this; }
    gkstream& operator<<(signed char v) { put(v); return *this; }
    gkstream& operator<<(unsigned char v) { put(v); return *this; }
    gkstream& operator<<(char v) { put(v); return *this; }

    gkstream& operator>>(long double& v) { get(v); return *this; }
    gkstream& operator>>(double& v) { get(v); return *this; }
    gkstream& operator>>(float& v) { get(v); return *this; }
    gkstream& operator>>(unsigned short& v) { get(v); return *this; }
    gkstream& operator>>(short& v) { get(v); return *this; }
    gkstream& operator>>(unsigned long& v) { get(v); return *this; }
    gkstream& operator>>(long& v) { get(v); return *this; }
    gkstream& operator>>(unsigned int& v) { get(v); return *this; }
    gkstream& operator>>(int& v) { get(v); return *this; }
    gkstream& operator>>(void* v) { get(v); return *this; }
    gkstream& operator>>(signed char* v) { get(v); return *this; }
    gkstream& operator>>(unsigned char* v) { get(v); return *this; }
    gkstream& operator>>(char* v) { get(v); return *this; }
    gkstream& operator>>(signed char& v) { get(v); return *this; }
    gkstream& operator>>(unsigned char& v) { get(v); return *this; }
    gkstream& operator>>(char& v) { get(v); return *this; }
};
