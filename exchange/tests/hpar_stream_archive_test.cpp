// Parameter references through an archive stream: the error word the
// operators leave and a reference read back from memory.
#include "history/parameters/hpar_stream.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"

#include <gtest/gtest.h>

TEST(HParArchiveStream, ErrorWordsAndRoundTrip)
{
    using section_streams::Bytes;
    Bytes out(256);
    {
        bin_area s(out.data(), out.size(), 1);
        HSmartPtr<HParHi> empty;
        s << empty;
        EXPECT_EQ(s.errorWord(), kHParStreamWriteFailed);
    }
    const Bytes b = section_streams::capture([](yr_save_load& s) {
        s << HSmartPtr<HParHi>(HParHi(HParExtRef(7)));
        s << 5;
    });
    Bytes in = b;
    bin_area r(in.data(), in.size(), 0);
    HSmartPtr<HParRef> back;
    r >> back;
    ASSERT_EQ(r.errorWord(), 0);
    ASSERT_TRUE(back.isSet());
    EXPECT_EQ(back->typeId(), HParIdHi);
    int next = 0;
    r >> next;
    EXPECT_EQ(next, 5);
    // A truncated reference leaves the read code.
    Bytes cut(b.begin(), b.begin() + 6);
    bin_area t(cut.data(), cut.size(), 0);
    HSmartPtr<HParRef> none;
    t >> none;
    EXPECT_NE(t.errorWord(), 0);
    EXPECT_TRUE(none.isNull());
}
