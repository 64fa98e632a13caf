# The baseline of the on-screen benchmark: a GTK 3 text view of the same size as the host's
# text input, run by the benchmark on a display of its own. It reads the text from a file
# (before it measures), sets it into the view, lets the view lay it out and draw, prints the
# resident memory that the text added, then waits for keys until it is killed.
#   python3 gtk_text_view.py TEXT_FILE
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def resident_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def settle(seconds):
    # Runs the main loop until nothing is pending for a while: the view validates its lines
    # in idle handlers.
    done = []
    GLib.timeout_add(int(seconds * 1000), lambda: done.append(True) and False)
    while not done:
        Gtk.main_iteration_do(True)


with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()

window = Gtk.Window(title="gtk-text-view-bench")
window.set_decorated(False)
window.set_default_size(600, 400)
window.move(20, 20)
scrolled = Gtk.ScrolledWindow()
view = Gtk.TextView()
view.set_wrap_mode(Gtk.WrapMode.WORD_CHAR)
scrolled.add(view)
window.add(scrolled)
window.connect("destroy", Gtk.main_quit)
window.show_all()
settle(0.5)

before = resident_kb()
view.get_buffer().set_text(text)
view.get_buffer().place_cursor(view.get_buffer().get_start_iter())
view.grab_focus()
settle(1.5)
print("rss_added_kb %d" % (resident_kb() - before), flush=True)
print("ready", flush=True)
Gtk.main()
