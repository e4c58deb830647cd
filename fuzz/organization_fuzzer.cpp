// The notes folder's organisation file ".quillmere.json" and the export
// document a user imports, as another program, another machine or a damaged
// disk may leave them. What reads is written back the same way.
#include "fuzz_support.h"

#include "notes/workspace/notes_organization_export.h"
#include "notes/workspace/notes_sidebar_metadata.h"

namespace {

template <typename Record>
void readWriteAndReadAgain(const QByteArray& bytes)
{
    const qm::Result<Record> read = Record::fromJson(bytes);
    if (!read)
        return;
    const QByteArray written = read->toJson();
    const qm::Result<Record> reread = Record::fromJson(written);
    qm::Fuzz::require(reread.ok(), "a written record reads again");
    qm::Fuzz::require(reread->toJson() == written, "a written record reads as it was");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readWriteAndReadAgain<NotesSidebarMetadata>(bytes);
    readWriteAndReadAgain<NotesOrganizationExport>(bytes);
    if (const Result<NotesOrganizationExport> imported = NotesOrganizationExport::fromJson(bytes))
        (void)imported->resolve(QStringLiteral("/home/someone/Documents/Quillmere/Notes"));
    return 0;
}
