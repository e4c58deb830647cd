# A small assistive-tool client over D-Bus: finds the program's showing
# elements by name and role, presses them, fills fields, types and clicks.
import dbus
import os
import time

_bus = dbus.SessionBus()
_address = _bus.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
a11y = dbus.bus.BusConnection(_address)
ACCESSIBLE = 'org.a11y.atspi.Accessible'
PROPERTIES = 'org.freedesktop.DBus.Properties'
TEXT = 'org.a11y.atspi.Text'
SHOWING = 25
_controller = a11y.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/registry/deviceeventcontroller',
                              introspect=False)
CONTROLLER = 'org.a11y.atspi.DeviceEventController'
KEYSYM, STRING = 3, 4


def element(reference):
    return a11y.get_object(reference[0], reference[1], introspect=False)


def name(e):
    return str(e.Get(ACCESSIBLE, 'Name', dbus_interface=PROPERTIES))


def role(e):
    return str(e.GetRoleName(dbus_interface=ACCESSIBLE))


def showing(e):
    return bool(e.GetState(dbus_interface=ACCESSIBLE)[0] & (1 << SHOWING))


def children(e):
    return [element(c) for c in e.GetChildren(dbus_interface=ACCESSIBLE)]


def program(timeout=20.0):
    root = a11y.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    end = time.time() + timeout
    while True:
        for candidate in children(root):
            if name(candidate) == 'Quillmere':
                return candidate
        if time.time() > end:
            raise RuntimeError('the program is not on the accessibility bus')
        time.sleep(0.2)


def showing_elements(e=None):
    """Every showing element, depth first; windows (dialogs) are looked into too."""
    for child in children(e or program()):
        try:
            if not showing(child) and role(child) not in ('frame', 'dialog', 'alert', 'window'):
                continue
        except dbus.DBusException:
            continue
        yield child
        yield from showing_elements(child)


def all_elements(e=None):
    """Every element, showing or not, as a tool walking the whole tree meets it."""
    for child in children(e or program()):
        yield child
        try:
            yield from all_elements(child)
        except dbus.DBusException:
            continue


def find(text, roles=None, timeout=5.0):
    end = time.time() + timeout
    while True:
        for e in showing_elements():
            try:
                if name(e) == text and (roles is None or role(e) in roles):
                    return e
            except dbus.DBusException:
                pass
        if time.time() > end:
            raise RuntimeError(f'no showing element "{text}" {roles or ""}')
        time.sleep(0.1)


def exists(text, roles=None):
    try:
        find(text, roles, timeout=0.3)
        return True
    except RuntimeError:
        return False


def act(e):
    e.DoAction(dbus.Int32(0), dbus_interface='org.a11y.atspi.Action')
    time.sleep(0.3)


def press(text, roles=('push button', 'check box', 'page tab')):
    act(find(text, roles))


def set_text(e, text):
    e.SetTextContents(text, dbus_interface='org.a11y.atspi.EditableText')


def text_of(e):
    count = int(e.Get(TEXT, 'CharacterCount', dbus_interface=PROPERTIES))
    return str(e.GetText(0, count, dbus_interface=TEXT))


def focus(e):
    e.GrabFocus(dbus_interface='org.a11y.atspi.Component')
    time.sleep(0.2)


def caret_to_end(e):
    count = int(e.Get(TEXT, 'CharacterCount', dbus_interface=PROPERTIES))
    e.SetCaretOffset(dbus.Int32(count), dbus_interface=TEXT)


def key(keysym):
    _controller.GenerateKeyboardEvent(dbus.Int32(keysym), '', dbus.UInt32(KEYSYM), dbus_interface=CONTROLLER)
    time.sleep(0.05)


def type_text(text):
    for character in text:
        if character == '\n':
            key(0xff0d)  # Return
        else:
            _controller.GenerateKeyboardEvent(dbus.Int32(0), character, dbus.UInt32(STRING), dbus_interface=CONTROLLER)
            time.sleep(0.03)


def click(x, y, button='b1c'):
    _controller.GenerateMouseEvent(dbus.Int32(x), dbus.Int32(y), button, dbus_interface=CONTROLLER)
    time.sleep(0.4)


def mouse(x, y, event):
    """One pointer event at (x, y): 'abs' moves there, 'b1p' and 'b1r' press and release the first button."""
    _controller.GenerateMouseEvent(dbus.Int32(x), dbus.Int32(y), event, dbus_interface=CONTROLLER)


def centre_of_character(e, offset):
    x, y, w, h = e.GetCharacterExtents(dbus.Int32(offset), dbus.UInt32(0), dbus_interface=TEXT)
    return int(x + max(w, 2) / 2), int(y + h / 2)


def centre_of(e):
    x, y, w, h = e.GetExtents(dbus.UInt32(0), dbus_interface='org.a11y.atspi.Component')
    return int(x + min(w, 120) / 2), int(y + h / 2)


def wait_for(predicate, what, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.02)
    raise RuntimeError('timed out waiting for ' + what)


def shot(name):
    """A screenshot of the whole screen into QUILLMERE_SCREENSHOTS, when it is set."""
    shots = os.environ.get('QUILLMERE_SCREENSHOTS')
    if shots:
        os.system(f'import -window root "{shots}/{name}.png"')


def passed(what):
    print('ok:', what, flush=True)
