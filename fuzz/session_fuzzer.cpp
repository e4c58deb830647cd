// The text editor's "previous-session.json" as a damaged disk or another
// version may leave it. What reads is written back the same way.
#include "fuzz_support.h"

#include "text_editor/model/session_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<SessionSnapshot> read = SessionSnapshot::fromJson(bytes);
    if (!read)
        return 0;
    const QByteArray written = read->toJson();
    const Result<SessionSnapshot> reread = SessionSnapshot::fromJson(written);
    Fuzz::require(reread.ok(), "a written session reads again");
    Fuzz::require(reread->toJson() == written, "a written session reads as it was");
    return 0;
}
