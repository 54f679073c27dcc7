"""A stand-in for the desktop's notification service (org.freedesktop.Notifications) on the
session bus given in DBUS_SESSION_BUS_ADDRESS. Every notification it is asked to show is
appended to LOG as one JSON line. `Click(id)` on the object's test interface emits the
service's ActionInvoked(id, "default") signal, as a user's click on the notification does.

Run as: python3 notification_service.py LOG"""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="test.StandIn.Notifications">
    <method name="Click"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"


def main():
    log_path = sys.argv[1]
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = {"next": 1}

    def on_call(conn, sender, path, interface, method, params, invocation):
        if method == "Notify":
            app, replaces, icon, summary, body, actions, hints, timeout = params.unpack()
            ident = replaces or state["next"]
            state["next"] += 1
            with open(log_path, "a") as log:
                log.write(json.dumps({"id": ident, "app": app, "summary": summary, "body": body,
                                      "actions": actions}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (ident,)))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))
        elif method == "Click":
            (ident,) = params.unpack()
            conn.emit_signal(None, PATH, "org.freedesktop.Notifications", "ActionInvoked",
                             GLib.Variant("(us)", (ident, "default")))
            invocation.return_value(None)

    for interface in node.interfaces:
        connection.register_object(PATH, interface, on_call, None, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(connection, "org.freedesktop.Notifications",
                                   Gio.BusNameOwnerFlags.NONE, lambda *a: print("ready", flush=True),
                                   lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
