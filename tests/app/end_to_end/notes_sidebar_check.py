# The notes sidebar in the real program, used through the accessibility tree
# and the pointer as a person would: a folder of thousands of notes appears,
# a note dragged onto a heading moves under it (and opens nothing in the text
# editor), and the search narrows the list by name and by content.
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_client import *

home = os.environ['QUILLMERE_HOME']
notes = os.path.join(home, 'Documents/Quillmere/Notes')
BUTTONS = ('push button',)
ROWS = ('tree item',)
COUNT = 3000


def organisation():
    with open(os.path.join(notes, '.quillmere.json'), encoding='utf-8') as file:
        return file.read()


def drag(source, target, steps=8):
    (x0, y0), (x1, y1) = source, target
    mouse(x0, y0, 'abs')
    time.sleep(0.2)
    mouse(x0, y0, 'b1p')
    time.sleep(0.2)
    for step in range(1, steps + 1):
        mouse(x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps, 'abs')
        time.sleep(0.1)
    mouse(x1, y1, 'b1r')
    time.sleep(0.5)


find('No notes yet', ('filler', 'label'), timeout=20)

for number in range(COUNT):
    folder = os.path.join(notes, f'Folder {number // 20}')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f'Note {number}.md'), 'w', encoding='utf-8') as file:
        file.write('a heron at dawn' if number == 7 else 'plain text')

press('New Heading', BUTTONS)
set_text(find('Heading name', ('text',)), 'Work')
press('Create', BUTTONS)
wait_for(lambda: '"Work"' in organisation(), 'the heading saved')
# New Note lists the folder again, with the thousands of notes written meanwhile.
press('New Note', BUTTONS)
find(f'Folder {COUNT // 20 - 1}', ROWS, timeout=20)
passed(f'{COUNT} notes in {COUNT // 20} folders are listed')

drag(centre_of(find('Untitled', ROWS)), centre_of(find('Work', ROWS)))
wait_for(lambda: '"Untitled.md"' in organisation(), 'the note assigned to Work')
shot('dropped')
press('Switch to Text Editor', BUTTONS)
# The text editor is shown with its tabs before their absence means anything.
find('Switch to Notes', BUTTONS, timeout=10)
find('Close Untitled', BUTTONS, timeout=10)
assert not exists('Untitled.md'), 'the drop opened the note in the text editor'
press('Switch to Notes', BUTTONS)
passed('a note dragged onto a heading moves under it and opens no text-editor tab')

press('Search Notes', BUTTONS)
field = find('Search notes', ('text',))
focus(field)
type_text('note 299')
# Names: Note 299 in Folder 14 and Notes 2990 to 2999 in the last folder.
wait_for(lambda: exists('Folder 14', ROWS) and not exists('Folder 0', ROWS), 'the list narrowed by name')
passed('the search narrows the list by the notes\' names')

set_text(field, '')
focus(field)
type_text('heron')
last_key = time.time()
# Only a text holds it: the content search shows its note after the pause.
# The whole list stays until then, showing Folder 1 or Note 0 beside Folder 0
# (as its folders are folded or not), so the narrowed list is what is waited for.
wait_for(lambda: exists('Folder 0', ROWS) and not exists('Folder 1', ROWS) and not exists('Note 0', ROWS),
         'the list narrowed by content', timeout=20)
shown = time.time() - last_key
shot('searched')
passed(f'the search finds the one note of {COUNT} whose text holds the word, '
       f'shown {shown:.2f} s after the last key')

press('Close Search', BUTTONS)
find('Folder 1', ROWS, timeout=10)
passed('closing the search lists every note again')
