// The notes folder's organisation file ".quillmere.json" as another program
// or a damaged disk may leave it. What reads is written back the same way.
#include "fuzz_support.h"

#include "notes/workspace/notes_sidebar_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<NotesSidebarMetadata> read = NotesSidebarMetadata::fromJson(bytes);
    if (!read)
        return 0;
    const QByteArray written = read->toJson();
    const Result<NotesSidebarMetadata> reread = NotesSidebarMetadata::fromJson(written);
    Fuzz::require(reread.ok(), "a written organisation reads again");
    Fuzz::require(reread->toJson() == written, "a written organisation reads as it was");
    return 0;
}
