#!/usr/bin/python3
"""Another CalDAV client for the sync tests, on python3-caldav (Debian): acts on one calendar
of a server as a user's other program would, and prints what it finds as JSON.

Usage: caldav_peer.py URL USER PASSWORD CALENDAR COMMAND [ARGS...]
  list                        every object: uid, kind, summary, categories, status, triggers,
                              and for a series its rule, EXDATEs and overrides
  add UID DATE SUMMARY [RRULE] add an event on DATE (YYYYMMDD) at 09:00 with an alarm 15
                              minutes before, repeating by RRULE when given
  rename UID SUMMARY          change an event's summary
  delete UID                  delete an object
  wipe                        delete the whole calendar
  make ID                     make the calendar, at ID under the user's calendars
"""
import json
import sys

import caldav


def calendar_of(url, user, password, name):
    client = caldav.DAVClient(url=url, username=user, password=password)
    principal = client.principal()
    for calendar in principal.calendars():
        if calendar.get_display_name() == name or str(calendar.url).rstrip("/").endswith(
                "/" + name.lower()):
            return calendar
    raise SystemExit("no calendar " + name)


def describe(obj):
    out = []
    for component in obj.icalendar_instance.walk():
        if component.name not in ("VEVENT", "VTODO"):
            continue
        categories = component.get("categories")
        if categories is not None and not isinstance(categories, list):
            categories = [categories]
        item = {
            "uid": str(component.get("uid")),
            "kind": component.name,
            "summary": str(component.get("summary", "")),
            "categories": [str(c) for cat in (categories or []) for c in cat.cats],
            "status": str(component.get("status", "")),
            "triggers": [str(a.get("trigger").to_ical(), "ascii")
                         for a in component.walk("VALARM") if a.get("trigger") is not None],
        }
        if component.get("rrule") is not None:
            item["rrule"] = str(component.get("rrule").to_ical(), "ascii")
        exdates = component.get("exdate")
        if exdates is not None:
            if not isinstance(exdates, list):
                exdates = [exdates]
            item["exdates"] = sorted(str(d.dt.strftime("%Y%m%d")) for e in exdates for d in e.dts)
        if component.get("recurrence-id") is not None:
            item["recurrence-id"] = component.get("recurrence-id").dt.strftime("%Y%m%d")
        out.append(item)
    return out


def main(argv):
    url, user, password, name, command = argv[1:6]
    args = argv[6:]
    if command == "make":
        client = caldav.DAVClient(url=url, username=user, password=password)
        client.principal().make_calendar(name=name, cal_id=args[0])
        print("done")
        return
    calendar = calendar_of(url, user, password, name)
    if command == "list":
        found = []
        for obj in calendar.events() + calendar.todos(include_completed=True):
            found.extend(describe(obj))
        print(json.dumps(sorted(found, key=lambda i: (i["summary"], i.get("recurrence-id", "")))))
    elif command == "add":
        uid, date, summary = args[0], args[1], args[2]
        rule = ("RRULE:" + args[3] + "\r\n") if len(args) > 3 else ""
        calendar.save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//python-caldav peer//EN\r\n"
            "BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20070101T000000Z\r\nDTSTART:%sT090000\r\n"
            "DTEND:%sT100000\r\n%sSUMMARY:%s\r\nCATEGORIES:Health,Fitness\r\n"
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:%s\r\nTRIGGER:-PT15M\r\n"
            "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
            % (uid, date, date, rule, summary, summary))
    elif command == "rename":
        event = calendar.object_by_uid(args[0])
        event.load()
        event.icalendar_component["summary"] = args[1]
        event.save()
    elif command == "delete":
        calendar.object_by_uid(args[0]).delete()
    elif command == "wipe":
        calendar.delete()
    else:
        raise SystemExit("unknown command " + command)
    if command != "list":
        print("done")


if __name__ == "__main__":
    main(sys.argv)
