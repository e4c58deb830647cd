/*
 * Sorts notes trees and cuts them by heading, building new trees except in sortByScanOrder, which
 * sorts its argument in place. Both sorts rest on compareNames: the scan order directly, the
 * custom order wherever positions do not decide. Positions and assignments are looked up by the
 * NotePaths::key of an item's url, so the keys handed in must have that form. The cuts by heading
 * keep the order of the tree they are given, so a tree sorted beforehand stays sorted in each
 * part.
 */
#include "notes/workspace/note_ordering.h"

#include "notes/workspace/note_paths.h"

#include <QCollator>
#include <QLocale>

#include <vector>

namespace qm {

namespace NoteOrdering {

namespace {

// ---- Names ---------------------------------------------------------------

// Qt's collator ignores numeric mode in the C locale, so there digit runs
// are compared here and the rest case-insensitively by code point.
int compareNaturally(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            qsizetype startA = i;
            qsizetype startB = j;
            // The last digit stays even when it is zero, so "0" and "000" both compare as a single
            // 0.
            while (startA + 1 < endA && a[startA].digitValue() == 0)
                ++startA;
            while (startB + 1 < endB && b[startB].digitValue() == 0)
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number: "007" against "12" is one
            // digit against two, so it goes first. Nothing is converted to an integer, so a long
            // run cannot overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                const int difference = a[startA + k].digitValue() - b[startB + k].digitValue();
                if (difference != 0)
                    return difference < 0 ? -1 : 1;
            }
            // Runs of equal value may differ in length, so each side skips its own. "a01" and "a1"
            // therefore compare as equal.
            i = endA;
            j = endB;
            continue;
        }
        const char32_t left = QChar::toCaseFolded(a[i].unicode());
        const char32_t right = QChar::toCaseFolded(b[j].unicode());
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    // All alike so far, so the name with characters left goes last: "note" comes before "note 2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

struct NameCollator {
    QCollator collator;
    bool usesLocale;

    NameCollator()
        : collator(QLocale())
        , usesLocale(QLocale().language() != QLocale::C)
    {
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
};

// ---- Stable sort ------------------------------------------------------------

// A merge sort that asks only "must b go before a?" while merging, so it ends
// with a permutation even when `before` is not a strict weak order (which
// std::sort and std::stable_sort require).
template <typename T, typename Before>
void mergeSort(std::vector<T>& items, std::vector<T>& buffer, size_t begin, size_t end, const Before& before)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    mergeSort(items, buffer, begin, middle, before);
    mergeSort(items, buffer, middle, end, before);
    size_t left = begin;
    size_t right = middle;
    size_t out = begin;
    while (left < middle && right < end) {
        // The right item goes first only when it must; on a tie the left one does, which makes the
        // sort stable.
        if (before(items[right], items[left]))
            buffer[out++] = std::move(items[right++]);
        else
            buffer[out++] = std::move(items[left++]);
    }
    while (left < middle)
        buffer[out++] = std::move(items[left++]);
    while (right < end)
        buffer[out++] = std::move(items[right++]);
    // The merge one level up reads from `items`, so the merged range has to be moved back.
    for (size_t k = begin; k < end; ++k)
        items[k] = std::move(buffer[k]);
}

template <typename T, typename Before>
void stableSort(std::vector<T>& items, const Before& before)
{
    // One buffer serves every level of the recursion. It starts with default-constructed elements,
    // so T needs a default constructor.
    std::vector<T> buffer(items.size());
    mergeSort(items, buffer, 0, items.size(), before);
}

bool nameBefore(const NoteTreeItem& a, const NoteTreeItem& b) { return compareNames(a.name, b.name) < 0; }

// An item with its position in the custom order; folders and notes the order does not list have
// none.
struct Ranked {
    NoteTreeItem item;
    std::optional<int> index;
};

// Can run in a circle. With "a" at position 1, "c" at position 0 and "b" at none, names put "a"
// before "b" and "b" before "c", but positions put "c" before "a". Use it with stableSort here,
// not with the standard sorts.
bool customBefore(const Ranked& a, const Ranked& b)
{
    if (a.item.isDirectory != b.item.isDirectory)
        return a.item.isDirectory;
    if (a.index && b.index && *a.index != *b.index)
        return *a.index < *b.index;
    return nameBefore(a.item, b.item);
}

bool matches(const NoteTreeItem& note, const HeadingFilter& filter, const Assignments& assignments)
{
    // Having no entry is what makes a note unsorted, so it matches just the empty filter.
    const auto entry = assignments.constFind(NotePaths::key(note.url));
    if (entry == assignments.constEnd())
        return !filter.has_value();
    return filter.has_value() && *filter == entry.value();
}

// Copies field by field, so a field added to NoteTreeItem has to be added here too, or filtered
// and sorted folders lose it.
NoteTreeItem folderWithChildren(const NoteTreeItem& folder, QList<NoteTreeItem> children)
{
    NoteTreeItem copy;
    copy.url = folder.url;
    copy.name = folder.name;
    copy.isDirectory = true;
    copy.children = std::move(children);
    return copy;
}

}

int compareNames(const QString& a, const QString& b)
{
    // Each thread builds its collator at its first comparison, so no lock is needed and the setup
    // is not repeated for each pair. The default locale is read at that moment; a later change
    // does not reach it.
    thread_local const NameCollator names;
    if (!names.usesLocale)
        return compareNaturally(a, b);
    return names.collator.compare(a, b);
}

// Sorts the given level alone; the children of its folders keep their order.
void sortByScanOrder(QList<NoteTreeItem>& items)
{
    std::vector<NoteTreeItem> sorted(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    stableSort(sorted, [](const NoteTreeItem& a, const NoteTreeItem& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return nameBefore(a, b);
    });
    items = QList<NoteTreeItem>(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
}

QList<NoteTreeItem> sortNotes(const QList<NoteTreeItem>& tree, const QStringList& noteOrder)
{
    QHash<QString, int> indices;
    indices.reserve(noteOrder.size());
    for (int position = 0; position < noteOrder.size(); ++position)
        if (!indices.contains(noteOrder[position]))
            indices.insert(noteOrder[position], position);
    return applyNoteOrder(tree, indices);
}

QList<NoteTreeItem> applyNoteOrder(const QList<NoteTreeItem>& tree, const QHash<QString, int>& indices)
{
    std::vector<Ranked> level;
    level.reserve(tree.size());
    for (const NoteTreeItem& item : tree) {
        if (item.isDirectory) {
            // Children are sorted with the same indices. Positions count across the whole tree,
            // but only items of one level are ever compared by them.
            level.push_back({folderWithChildren(item, applyNoteOrder(item.children, indices)), std::nullopt});
        } else {
            const auto found = indices.constFind(NotePaths::key(item.url));
            level.push_back({item, found == indices.constEnd() ? std::nullopt : std::optional<int>(found.value())});
        }
    }
    stableSort(level, customBefore);
    QList<NoteTreeItem> sorted;
    sorted.reserve(static_cast<qsizetype>(level.size()));
    for (Ranked& ranked : level)
        sorted.append(std::move(ranked.item));
    return sorted;
}

// Splits each folder by recursion first, then adds one copy of it to every group that came back. A
// folder with one note under a heading and one unsorted note lands in two groups; a folder without
// notes lands in none. A heading without notes gets no entry, so a lookup must allow for that.
std::map<HeadingFilter, QList<NoteTreeItem>> notesByHeading(const QList<NoteTreeItem>& tree,
                                                            const Assignments& assignments)
{
    std::map<HeadingFilter, QList<NoteTreeItem>> groups;
    for (const NoteTreeItem& item : tree) {
        if (item.isDirectory) {
            for (auto& [heading, children] : notesByHeading(item.children, assignments))
                groups[heading].append(folderWithChildren(item, std::move(children)));
        } else {
            const auto entry = assignments.constFind(NotePaths::key(item.url));
            const HeadingFilter heading = entry == assignments.constEnd() ? HeadingFilter() : entry.value();
            groups[heading].append(item);
        }
    }
    return groups;
}

QList<NoteTreeItem> noteTreeItems(const QList<NoteTreeItem>& tree, const HeadingFilter& filter,
                                  const Assignments& assignments)
{
    QList<NoteTreeItem> kept;
    for (const NoteTreeItem& item : tree) {
        if (auto match = noteTreeItem(item, filter, assignments))
            kept.append(std::move(*match));
    }
    return kept;
}

// Calls noteTreeItems for a folder's children, which calls back here for each of them. A folder
// stays only if a note somewhere below it matches, so one that holds no notes is dropped under
// every filter.
std::optional<NoteTreeItem> noteTreeItem(const NoteTreeItem& item, const HeadingFilter& filter,
                                         const Assignments& assignments)
{
    if (item.isDirectory) {
        QList<NoteTreeItem> children = noteTreeItems(item.children, filter, assignments);
        if (children.isEmpty())
            return std::nullopt;
        return folderWithChildren(item, std::move(children));
    }
    if (matches(item, filter, assignments))
        return item;
    return std::nullopt;
}

// Checks a whole level before going down into its folders, one after the other. `key` must already
// be in NotePaths::key form, and the list returned includes it.
std::optional<QStringList> siblingNotePaths(const QString& key, const QList<NoteTreeItem>& tree)
{
    QStringList notes;
    for (const NoteTreeItem& item : tree) {
        if (!item.isDirectory)
            notes.append(NotePaths::key(item.url));
    }
    if (notes.contains(key))
        return notes;
    for (const NoteTreeItem& item : tree) {
        if (!item.isDirectory)
            continue;
        if (auto found = siblingNotePaths(key, item.children))
            return found;
    }
    return std::nullopt;
}

}

}
