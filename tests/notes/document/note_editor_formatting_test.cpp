/*
 * Checks the helpers behind the editor's formatting, links and focus. A formatting request is
 * posted for one note and waits in a single slot, where its id and note decide whether consuming
 * it succeeds. Links pass through two separate functions: one completes what a user typed, the
 * other decides what a destination may open as. Both are driven by tables in which a null result
 * means refusal.
 */
#include "notes/document/link_url.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/whitespace_split.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {

namespace {

const QString noteA = QStringLiteral("/notes/a.md");
const QString noteB = QStringLiteral("/notes/b.md");

}

TEST(NoteEditorFormatting, EachPostedRequestIsCarriedOutOnce)
{
    NoteEditorFormatting formatting;
    formatting.post(noteA, NoteFormattingAction::of(NoteFormattingAction::Kind::bold));
    // Copied out before the second post, which takes its place in the slot.
    const NoteFormattingRequest first = *formatting.request();
    formatting.post(noteA, NoteFormattingAction::of(NoteFormattingAction::Kind::bold));
    const NoteFormattingRequest second = *formatting.request();
    // Both posts name the same note and action, so the id is all that tells them apart.
    EXPECT_NE(first.id, second.id);

    // The replaced request is never carried out; the current one exactly once.
    EXPECT_FALSE(formatting.consume(first, noteA));
    // Refusing an outdated request must leave the current one waiting, or the newer action would
    // be lost.
    EXPECT_TRUE(formatting.request().has_value());
    EXPECT_TRUE(formatting.consume(second, noteA));
    EXPECT_FALSE(formatting.request().has_value());
    EXPECT_FALSE(formatting.consume(second, noteA));
}

TEST(NoteEditorFormatting, ARequestForAnotherNoteIsRemovedUnexecuted)
{
    NoteEditorFormatting formatting;
    formatting.post(noteB, NoteFormattingAction::link(QStringLiteral("a.b")));
    const NoteFormattingRequest request = *formatting.request();
    EXPECT_EQ(request.action.url, QStringLiteral("a.b"));
    // A request for another note is refused but also removed, unlike an outdated one, whose
    // refusal leaves the slot as it is.
    EXPECT_FALSE(formatting.consume(request, noteA));
    EXPECT_FALSE(formatting.request().has_value());
}

TEST(LinkURL, NormalisesWhatTheUserTyped)
{
    struct Case {
        const char16_t* typed;
        const char* url; // nullptr: refused
    };
    // Text without a scheme gets https. "host:8080" shows that a colon alone does not make a
    // scheme: read that way, "host" would be refused as ftp is. "https:a.b" and "http:x" name an
    // allowed scheme but lack the // that introduces a host, so they are refused, not repaired.
    const Case cases[] = {
        {u"   ", nullptr},
        {u"", nullptr},
        {u" a.b ", "https://a.b"},
        {u"\u00A0a.b\n", "https://a.b"},
        {u"HTTPS://a.b", "https://a.b"},
        {u"http://example.com/x?y=1", "http://example.com/x?y=1"},
        {u"https:a.b", nullptr},
        {u"http:x", nullptr},
        {u"ftp://a.b", nullptr},
        {u"file:///etc/passwd", nullptr},
        {u"mailto:someone@example.com", "mailto:someone@example.com"},
        {u"host:8080", "https://host:8080"},
        {u"example.com/path", "https://example.com/path"},
        {u"a b", nullptr},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        const std::optional<QUrl> url = normalizedLinkURL(typed);
        if (!c.url) {
            // The streamed part is evaluated only when the check fails, which is when url holds a
            // value to print.
            EXPECT_FALSE(url.has_value()) << typed.toStdString() << " gave " << url->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(url.has_value()) << typed.toStdString();
        EXPECT_EQ(url->toString(), QString::fromUtf8(c.url)) << typed.toStdString();
    }
    // Compares the whole set, so adding or dropping a scheme has to be matched here.
    EXPECT_EQ(allowedLinkSchemes(),
              (QSet<QString>{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")}));
}

TEST(WhitespaceSplit, CutsLeadingCoreAndTrailing)
{
    EXPECT_EQ(splitSurroundingWhitespace(QStringLiteral("  a b \n")),
              (WhitespaceSplit{QStringLiteral("  "), QStringLiteral("a b"), QStringLiteral(" \n")}));
    EXPECT_EQ(splitSurroundingWhitespace(QString()), WhitespaceSplit{});
    // Text that is all whitespace goes entirely to the leading part, so joining the three parts
    // still gives the text once.
    EXPECT_EQ(splitSurroundingWhitespace(QStringLiteral(" \t ")),
              (WhitespaceSplit{QStringLiteral(" \t "), QString(), QString()}));
    EXPECT_EQ(splitSurroundingWhitespace(QStringLiteral("x")), (WhitespaceSplit{QString(), QStringLiteral("x"), QString()}));
}

TEST(NoteEditorFormatting, AFocusStepForAViewThatWentAwayDoesNothing)
{
    NoteEditorFormatting formatting;
    formatting.setFocusRequest(noteA);
    bool focused = false;
    {
        // The view dies at the end of this block, before events are processed. The focus step must
        // therefore wait for the event loop and be dropped along with its view.
        QObject view;
        formatting.applyFocusRequest(&view, noteA, [] { return true; }, [&] { focused = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(focused);
    // Only the step is dropped; the request itself stays pending.
    EXPECT_EQ(formatting.focusRequest(), noteA);
}

TEST(LinkURL, OpensOnlyWebAndMailLinks)
{
    struct Case {
        const char16_t* destination;
        const char* opened; // nullptr: not opened
    };
    const Case cases[] = {
        {u"https://a.b/x", "https://a.b/x"},
        {u"HTTPS://a.b", "https://a.b"},
        {u"http://a.b?q=1", "http://a.b?q=1"},
        {u"mailto:x@a.b", "mailto:x@a.b"},
        {u"mailto:x@a.b?subject=Hi%20there&body=b&cc=c@a.b&bcc=d@a.b", "mailto:x@a.b?subject=Hi%20there&body=b&cc=c@a.b&bcc=d@a.b"},
        {u"mailto:x@a.b?attach=/home/me/.ssh/id_rsa&subject=s", "mailto:x@a.b?subject=s"},
        {u"MAILTO:x@a.b?Attachment=f&Subject=s", "mailto:x@a.b?Subject=s"},
        {u"mailto:x@a.b?attach=f", "mailto:x@a.b"},
        // Spaces, as an address in angle brackets may hold them.
        {u"https://example.com/a b", "https://example.com/a%20b"},
        {u"http://a.b/x  y?q=a b#c d", "http://a.b/x%20%20y?q=a%20b#c%20d"},
        {u"mailto:x@a.b?subject=Hi there", "mailto:x@a.b?subject=Hi%20there"},
        {u"file:///home/me/a b", nullptr},
        {u"javascript:alert(1) //", nullptr},
        {u"notes/other note.md", nullptr},
        {u"file:///etc/passwd", nullptr},
        {u"ftp://a.b", nullptr},
        {u"notes/other.md", nullptr},
        {u"javascript:alert(1)", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        const QString destination = QString::fromUtf16(c.destination);
        const std::optional<QUrl> url = linkToOpen(destination);
        if (!c.opened) {
            EXPECT_FALSE(url.has_value()) << destination.toStdString();
            continue;
        }
        ASSERT_TRUE(url.has_value()) << destination.toStdString();
        // The fully encoded form keeps %20 visible; the default form would show a plain space and
        // hide whether it was encoded.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded).toStdString(), c.opened);
    }
}

}
