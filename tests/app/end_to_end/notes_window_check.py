# The notes window in the real program, started on an empty home folder and
# used as a person would, through the accessibility tree: New Note, typing,
# a checklist tick in the preview, side by side, rename, a hyperlink, a note
# changed by another program while edited, headings, deleting to the Trash,
# and a SIGTERM while the open note's edits cannot be saved.
import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_client import *

home = os.environ['QUILLMERE_HOME']
notes = os.path.join(home, 'Documents/Quillmere/Notes')
trash = os.path.join(home, '.local/share/Trash/files')
TABS = ('page tab',)
BUTTONS = ('push button',)


def path(name):
    return os.path.join(notes, name)


def read(name):
    with open(path(name), 'rb') as file:
        return file.read()


def context_menu(item, downs):
    # Pop-up menus are not in the accessibility tree here: the keyboard chooses.
    click(*centre_of(find(item, ('tree item',))), button='b3c')
    for _ in range(downs):
        key(0xff54)  # Down
    key(0xff0d)  # Return
    time.sleep(0.4)


find('No notes yet', ('filler', 'label'), timeout=20)
passed('an empty notes folder shows "No notes yet"')
shot('empty')

press('New Note', BUTTONS)
wait_for(lambda: os.path.exists(path('Untitled.md')), 'Untitled.md')
find('Untitled', TABS)
passed('New Note creates Untitled.md with its tab')

press('Edit', BUTTONS)
source = find('Note Source', ('text',))
focus(source)
type_text('# Shopping\n- [ ] milk\neggs')  # the editor continues the list
last_key = time.time()
wait_for(lambda: read('Untitled.md') == b'# Shopping\n- [ ] milk\n- [ ] eggs', 'the typed text on disk')
passed(f'typed text is on disk {time.time() - last_key:.2f} s after the last key')
shot('editor')

press('Preview', BUTTONS)
preview = find('Note Preview', ('text',))
before = read('Untitled.md')
click(*centre_of_character(preview, text_of(preview).index('\u2610')))
wait_for(lambda: read('Untitled.md') != before, 'the tick on disk')
after = read('Untitled.md')
assert len(after) == len(before) and sum(a != b for a, b in zip(before, after)) == 1, (before, after)
passed('a tick in the preview changes one byte on disk')
shot('preview')

press('Side-by-Side Preview', ('check box',))
find('Note Source', ('text',))
find('Note Preview', ('text',))
assert not exists('Edit', BUTTONS) and not exists('Preview', BUTTONS)
passed('side by side shows the source beside the preview')
shot('side-by-side')
press('Side-by-Side Preview', ('check box',))

press('Rename Note', BUTTONS)
set_text(find('Note name', ('text',)), 'Groceries')
press('Rename', BUTTONS)
wait_for(lambda: os.path.exists(path('Groceries.md')), 'Groceries.md')
assert not os.path.exists(path('Untitled.md'))
find('Groceries', TABS)
passed('Rename Note renames the file and its tab')

press('Edit', BUTTONS)
source = find('Note Source', ('text',))
focus(source)
caret_to_end(source)
press('Insert Hyperlink', BUTTONS)
set_text(find('https://example.com', ('text',)), '  https://quillmere.example/list ')
press('Insert', BUTTONS)
wait_for(lambda: b'(https://quillmere.example/list)' in read('Groceries.md'), 'the link on disk')
passed('the hyperlink sheet inserts the address without its spaces')

# Another program rewrites the note while it holds unsaved edits.
focus(source)
caret_to_end(source)
type_text('\nmine')
wait_for(lambda: read('Groceries.md').endswith(b'mine'), 'the line saved')
with open(path('Groceries.md'), 'wb') as file:
    file.write(b'their version\n')
later = time.time() + 2
os.utime(path('Groceries.md'), (later, later))
focus(source)
# One key: more could land on the message once it comes up, and the same
# failure is not shown again while typing goes on.
type_text('!')
find('Keep My Edits as a Copy', BUTTONS, timeout=20)
shot('conflict')
press('Keep My Edits as a Copy', BUTTONS)
wait_for(lambda: os.path.exists(path('Groceries (conflict).md')), 'the copy')
assert read('Groceries.md') == b'their version\n', read('Groceries.md')
assert read('Groceries (conflict).md').endswith(b'mine!'), read('Groceries (conflict).md')
passed('"Keep My Edits as a Copy" leaves both texts on disk')


def organisation():
    return read('.quillmere.json').decode()


press('New Heading', BUTTONS)
set_text(find('Heading name', ('text',)), 'Work')
press('Create', BUTTONS)
wait_for(lambda: '"Work"' in organisation(), 'the heading saved')
find('Work', ('tree item',))
context_menu('Work', 1)  # Rename Heading…
field = find('Heading name', ('text',))
assert text_of(field) == 'Work'
set_text(field, 'Home')
press('Rename', BUTTONS)
wait_for(lambda: '"Home"' in organisation() and '"Work"' not in organisation(), 'the heading renamed')
passed('New Heading and Rename Heading work')

press('New Note', BUTTONS)
wait_for(lambda: os.path.exists(path('Untitled.md')), 'an empty note')
context_menu('Untitled', 2)  # Rename…, Delete
wait_for(lambda: not os.path.exists(path('Untitled.md')), 'the empty note gone')
assert os.path.exists(os.path.join(trash, 'Untitled.md'))
context_menu('Groceries (conflict)', 2)
find('Delete \u201cGroceries (conflict)\u201d?', timeout=3)
shot('delete')
press('Delete', BUTTONS)
wait_for(lambda: not os.path.exists(path('Groceries (conflict).md')), 'the note with text gone')
assert os.path.exists(os.path.join(trash, 'Groceries (conflict).md'))
passed('deleting moves an empty note to the Trash at once and one with text after "Delete"')

# The notes folder goes (a drive pulled out) while the open note is edited;
# a SIGTERM, as at logout, still leaves every typed character on disk.
click(*centre_of(find('Groceries', ('tree item',))))
if exists('Edit', BUTTONS):
    press('Edit', BUTTONS)
source = find('Note Source', ('text',))
shutil.rmtree(notes)
focus(source)
caret_to_end(source)
type_text('?')
find('Keep My Edits as a Copy', BUTTONS, timeout=20)
bus = a11y.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus')
os.kill(int(bus.GetConnectionUnixProcessID(program().bus_name, dbus_interface='org.freedesktop.DBus')), signal.SIGTERM)
recovered = os.path.join(home, '.local/share/Quillmere/Quillmere/Recovered Notes/Groceries (conflict).md')


def recovered_text():
    try:
        with open(recovered, 'rb') as file:
            return file.read()
    except FileNotFoundError:
        return None


wait_for(lambda: recovered_text() == b'their version\n?', 'the edits in Recovered Notes', timeout=10)
passed('a SIGTERM keeps the edits of a note whose folder went in "Recovered Notes"')
