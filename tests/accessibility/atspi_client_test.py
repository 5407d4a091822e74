#!/usr/bin/env python3
"""The window as a screen reader meets it over AT-SPI.

Runs inside a D-Bus session of its own (dbus-run-session), on the X server in
$DISPLAY: asks for assistive technology as a screen reader does (which starts
at-spi2-core's accessibility bus), starts the program, and reads and drives its
accessible tree through pyatspi: the roles, names, values and relations of the
controls, the groups the captions make of them, and a value set on a spin
button, which moves the camera once, as the view's description then says.

    atspi_client_test.py PROGRAM
"""

import os
import subprocess
import sys
import time
import unittest
import warnings

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError as error:
    sys.exit(f"pyatspi is not installed (scripts/deps installs python3-pyatspi): {error}")

# pyatspi reaches some of libatspi's interfaces through calls libatspi has renamed.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")

PROGRAM = None
TIMEOUT = 20.0

POSITION = "Camera position, in tenths of a unit"
# What the view says, once set up, of the keys it takes, after what the camera sees.
KEYS = (" Keys: the arrows turn the camera around the box, Shift and the arrows move it, plus "
        "and minus bring it nearer and farther, Home puts it back where it started, F6 goes "
        "back to the controls.")
ORIENTATION = "Camera orientation, in tenths of a unit"
SPINS = [
    # (name, the group that holds it), in the window's order s1 ... s6, sx, sy, sz.
    ("Camera direction x", ORIENTATION),
    ("Camera direction y", ORIENTATION),
    ("Camera direction z", ORIENTATION),
    ("Camera up vector x", ORIENTATION),
    ("Camera up vector y", ORIENTATION),
    ("Camera up vector z", ORIENTATION),
    ("Camera position x", POSITION),
    ("Camera position y", POSITION),
    ("Camera position z", POSITION),
]


def wait_for(done, timeout=TIMEOUT):
    """Dispatches AT-SPI's events until done() holds; False after the timeout."""
    context = GLib.MainContext.default()
    until = time.monotonic() + timeout
    while True:
        while context.iteration(False):
            pass
        if done():
            return True
        if time.monotonic() > until:
            return False
        time.sleep(0.02)


def ask_for_assistive_technology():
    """What a screen reader does when it starts: the toolkits turn their bridges on."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def relation_targets(accessible, relation_type):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ask_for_assistive_technology()
        cls.events = []
        cls.listener = lambda event: cls.events.append((event.type, event.source.name))
        pyatspi.Registry.registerEventListener(
            cls.listener, "object:property-change:accessible-value",
            "object:property-change:accessible-description")
        cls.program = subprocess.Popen([PROGRAM])
        cls.frame = None

        def window_ready():
            for application in pyatspi.Registry.getDesktop(0):
                if application is None or application.get_process_id() != cls.program.pid:
                    continue
                for child in application:
                    # The whole tree: the button, the view and the two groups of controls.
                    if child.getRole() == pyatspi.ROLE_FRAME and child.childCount == 4:
                        cls.frame = child
            return cls.frame is not None or cls.program.poll() is not None

        if not wait_for(window_ready) or cls.frame is None:
            cls.tearDownClass()
            raise AssertionError("the window did not reach the accessibility bus")

    @classmethod
    def tearDownClass(cls):
        pyatspi.Registry.deregisterEventListener(
            cls.listener, "object:property-change:accessible-value",
            "object:property-change:accessible-description")
        cls.program.terminate()
        try:
            cls.program.wait(10)
        except subprocess.TimeoutExpired:
            cls.program.kill()
            cls.program.wait()

    def children(self, role, parent=None):
        return [child for child in (parent or self.frame) if child.getRole() == role]

    def spins(self):
        """Every spin button, in the window's order, through the groups that hold them."""
        return [spin for group in self.children(pyatspi.ROLE_PANEL)
                for spin in self.children(pyatspi.ROLE_SPIN_BUTTON, group)]

    def spin(self, name):
        return next(s for s in self.spins() if s.name == name)

    def view(self):
        return next(child for child in self.frame if child.name == "3D view")

    def count(self, event_type, source):
        return self.events.count((event_type, source))

    def set_value(self, name, value):
        """Sets a spin button's value, and waits for the program to say it changed."""
        changed = "object:property-change:accessible-value"
        before = self.count(changed, name)
        self.spin(name).queryValue().currentValue = value
        self.assertTrue(wait_for(lambda: self.count(changed, name) > before),
                        f"{name}: no value change announced")

    def test_the_window_is_a_frame_named_by_its_caption(self):
        self.assertEqual(self.frame.name, "Form1")
        self.assertEqual(self.frame.getRoleName(), "frame")
        button = self.children(pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual([b.name for b in button], ["Render + Flip"])
        self.assertEqual(button[0].description, "Render and show the scene")

    def test_every_spin_edit_is_a_spin_button_with_its_value_range_step_and_text(self):
        spins = sorted(self.spins(), key=lambda spin: [name for name, _ in SPINS].index(spin.name))
        self.assertEqual([s.name for s in spins], [name for name, _ in SPINS])
        for spin, (name, caption) in zip(spins, SPINS):
            with self.subTest(spin.name):
                value = spin.queryValue()
                self.assertEqual(value.currentValue, 0)
                self.assertEqual(value.minimumValue, -2**31)
                self.assertEqual(value.maximumValue, 2**31 - 1)
                self.assertEqual(value.minimumIncrement, 1)
                self.assertEqual(spin.queryText().getText(0, -1), "0")
                # The orientation controls also say why the camera does not turn yet, each
                # of its own vector.
                ending = (" axis." if caption == POSITION else
                          "looks in. The direction is zero: the camera keeps its last "
                          "orientation." if "direction" in name else
                          "in the view. The up vector is zero: the camera keeps its last "
                          "orientation.")
                self.assertTrue(spin.description.endswith(ending), spin.description)

    def test_each_caption_is_the_group_of_the_controls_below_it(self):
        groups = self.children(pyatspi.ROLE_PANEL)
        self.assertEqual([group.name for group in groups], [ORIENTATION, POSITION])
        for group in groups:
            with self.subTest(group.name):
                self.assertEqual([spin.name for spin in group],
                                 [name for name, caption in SPINS if caption == group.name])
                for spin in group:
                    self.assertEqual(spin.parent, group)
                    # Named once, by the group: no caption said again before each.
                    self.assertEqual(relation_targets(spin, pyatspi.RELATION_LABELLED_BY), [])

    def test_setting_a_value_moves_the_camera_once(self):
        direction_z = SPINS[2][0]
        position_x = SPINS[6][0]
        up_y = SPINS[4][0]
        changed = "object:property-change:accessible-value"
        described = "object:property-change:accessible-description"
        self.addCleanup(lambda: [self.set_value(name, 0) for name in (direction_z, position_x, up_y)
                                 if self.spin(name).queryValue().currentValue != 0])
        self.assertEqual(self.view().getRoleName(), "canvas")
        self.assertEqual(self.view().description,
                         "What the camera sees. Nothing has been drawn yet." + KEYS)

        # The camera at the origin looking along +z: the box ahead, drawn, described.
        self.events.clear()
        self.set_value(direction_z, 10)
        self.assertEqual(self.spin(direction_z).queryText().getText(0, -1), "10")
        self.assertTrue(wait_for(lambda: self.count(described, "3D view") > 0))
        self.assertEqual(self.view().description,
                         "What the camera sees: the box in the centre, filling about 6% of the "
                         "view, showing its front face." + KEYS)
        # Another control's change comes after every event of the first one's.
        self.set_value(up_y, 10)
        self.assertEqual(self.count(changed, direction_z), 1, "one change, one OnChange")
        self.assertEqual(self.count(described, "3D view"), 1)

        # Six units to the right: the box lies left of the view's centre.
        self.set_value(position_x, 60)
        self.assertTrue(wait_for(lambda: self.count(described, "3D view") > 1))
        self.assertIn("left", self.view().description)

        # The value it already has changes nothing.
        self.events.clear()
        self.spin(direction_z).queryValue().currentValue = 10
        self.set_value(up_y, 0)
        self.assertEqual(self.count(changed, direction_z), 0)
        self.assertEqual(self.count(described, "3D view"), 0)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
