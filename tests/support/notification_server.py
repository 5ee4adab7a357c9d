#!/usr/bin/python3
"""A desktop notification server (org.freedesktop.Notifications) for the tests, on the
session bus that DBUS_SESSION_BUS_ADDRESS names, written with python3-dbus.

Usage: notification_server.py [CAPABILITY]...   (default: actions body body-markup)

Prints one JSON object a line on its standard output: {"ready": true} once it owns the
name, then {"call": "Notify", ...} for every call it gets. Reads one JSON object a line on its
standard input: {"invoke": ID, "key": KEY} presses an action (ActionInvoked, then
NotificationClosed with reason 2), {"close": ID} dismisses a message (reason 2),
{"expire": ID} lets it expire (reason 1). Exits 3 when python3-dbus or python3-gi is missing.
"""

import json
import sys

try:
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
except ImportError:
    sys.exit(3)

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


def say(**fields):
    print(json.dumps(fields), flush=True)


class Server(dbus.service.Object):
    def __init__(self, bus, capabilities):
        super().__init__(bus, PATH)
        self.capabilities = capabilities
        self.next_id = 1
        self.shown = set()

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        say(call="GetCapabilities")
        return self.capabilities

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-notifications", "orvenda tests", "1.0", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        if replaces_id and replaces_id in self.shown:
            nid = int(replaces_id)
        else:
            nid = self.next_id
            self.next_id += 1
        self.shown.add(nid)
        plain_hints = {}
        for key, value in hints.items():
            if isinstance(value, dbus.Byte):
                plain_hints[str(key)] = "byte:%d" % int(value)
            elif isinstance(value, dbus.Boolean):
                plain_hints[str(key)] = bool(value)
            else:
                plain_hints[str(key)] = str(value)
        say(call="Notify", id=nid, app_name=str(app_name), replaces_id=int(replaces_id),
            app_icon=str(app_icon), summary=str(summary), body=str(body),
            actions=[str(a) for a in actions], hints=plain_hints, timeout=int(timeout))
        return dbus.UInt32(nid)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        say(call="CloseNotification", id=int(nid))
        if int(nid) in self.shown:
            self.shown.discard(int(nid))
            self.NotificationClosed(nid, 3)

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    capabilities = sys.argv[1:] or ["actions", "body", "body-markup"]
    bus = dbus.SessionBus()
    server = Server(bus, capabilities)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()

    def on_input(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        command = json.loads(line)
        if "invoke" in command:
            nid = dbus.UInt32(command["invoke"])
            server.ActionInvoked(nid, command["key"])
            server.shown.discard(int(nid))
            server.NotificationClosed(nid, 2)
        elif "close" in command or "expire" in command:
            nid = dbus.UInt32(command.get("close", command.get("expire")))
            server.shown.discard(int(nid))
            server.NotificationClosed(nid, 2 if "close" in command else 1)
        say(done=command)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    say(ready=True, name=str(name.get_name()))
    loop.run()


if __name__ == "__main__":
    main()
