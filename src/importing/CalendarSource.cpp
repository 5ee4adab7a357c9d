/*
 * Presents a calendar source as a tree of late-bound objects: application, name space, store,
 * folders, items. Each level is built when it is asked for, from closures that call back into the
 * source by zero-based position, while callers count from 1. For example, getnamespace("MAPI"),
 * folders, item(1), folders(2), items(1) ends in source->item(1, 0). The closures down to folder
 * level share ownership of the source, so it lives as long as such an object is held. A bad index
 * or unreadable field is reported by throwing AutomationError.
 */
#include "importing/CalendarSource.h"

namespace {

// Turns a caller's index, counted from 1, into a position counted from 0. With a count of 3, an
// argument of 3 gives 2, while 0 and 4 throw. A missing argument leaves ok false and so throws
// too.
int indexArgument(const QVariantList& arguments, int count, const QString& what)
{
    bool ok = false;
    const int k = arguments.isEmpty() ? 0 : arguments.first().toInt(&ok);
    if (!ok || k < 1 || k > count)
        throw AutomationError(what + QStringLiteral(": no such index"));
    return k - 1;
}

// An empty optional marks a field that could not be read. It throws when that field is asked for,
// so the item's other fields stay usable.
template <typename T> QVariant required(const std::optional<T>& value, const char* name)
{
    if (!value)
        throw AutomationError(QString::fromLatin1(name) + QStringLiteral(" cannot be read"));
    return QVariant::fromValue(*value);
}

// Each closure keeps its own copy of the item, so the object stays valid without the source or the
// caller's reference.
AutomationPtr itemObject(const OutlookItem& item)
{
    auto object = std::make_shared<AutomationDispatch>();
    object->on(QStringLiteral("start"),
               [item](const QVariantList&) { return required(item.start, "start"); });
    object->on(QStringLiteral("subject"),
               [item](const QVariantList&) { return required(item.subject, "subject"); });
    object->on(QStringLiteral("location"),
               [item](const QVariantList&) { return required(item.location, "location"); });
    object->on(QStringLiteral("body"),
               [item](const QVariantList&) { return required(item.body, "body"); });
    object->on(QStringLiteral("meetingstatus"), [item](const QVariantList&) {
        return required(item.meetingStatus, "meetingstatus");
    });
    object->on(QStringLiteral("reminderset"),
               [item](const QVariantList&) { return required(item.reminderSet, "reminderset"); });
    object->on(QStringLiteral("status"),
               [item](const QVariantList&) { return required(item.status, "status"); });
    return object;
}

// A collection: count, and the k-th element by item(k) or by calling it with k.
AutomationPtr collection(std::function<int()> count, std::function<AutomationPtr(int)> element)
{
    auto object = std::make_shared<AutomationDispatch>();
    object->on(QStringLiteral("count"), [count](const QVariantList&) { return count(); });
    const auto itemAt = [count, element](const QVariantList& arguments) {
        return AutomationObject::wrap(
            element(indexArgument(arguments, count(), QStringLiteral("item"))));
    };
    object->on(QStringLiteral("item"), itemAt);
    // An empty collection throws here instead of returning a null object, so callers must check
    // count first or catch the error.
    object->on(QStringLiteral("getfirst"), [count, element](const QVariantList&) {
        if (count() < 1)
            throw AutomationError(QStringLiteral("getfirst: empty"));
        return AutomationObject::wrap(element(0));
    });
    return object;
}

// Item type and name are read once, when the folder object is built; the items are fetched from
// the source at each request. Two requests for one index therefore give two separate objects.
AutomationPtr folderObject(const std::shared_ptr<CalendarSource>& source, int folder)
{
    auto object = std::make_shared<AutomationDispatch>();
    object->value(QStringLiteral("defaultitemtype"), source->folderItemType(folder));
    object->value(QStringLiteral("name"), source->folderName(folder));
    const auto count = [source, folder] { return source->itemCount(folder); };
    const auto element = [source, folder](int j) { return itemObject(source->item(folder, j)); };
    // Without an argument this yields the whole collection, with one the element itself, so
    // items(2) and items().item(2) reach the same entry.
    object->on(QStringLiteral("items"), [count, element](const QVariantList& arguments) {
        if (arguments.isEmpty())
            return AutomationObject::wrap(collection(count, element));
        return AutomationObject::wrap(
            element(indexArgument(arguments, count(), QStringLiteral("items"))));
    });
    // Folders have no subfolders here, but the empty collection lets a caller walking the tree
    // recursively stop by its count. The null element is never reached, since a count of 0 rejects
    // every index.
    object->value(
        QStringLiteral("folders"),
        AutomationObject::wrap(collection([] { return 0; }, [](int) { return AutomationPtr(); })));
    return object;
}

// The store's top folder: its folders are the source's folders.
AutomationPtr storeObject(const std::shared_ptr<CalendarSource>& source)
{
    auto object = std::make_shared<AutomationDispatch>();
    object->value(QStringLiteral("name"), source->storeName());
    object->value(QStringLiteral("defaultitemtype"), int(CalendarSource::OtherItems));
    const auto count = [source] { return source->folderCount(); };
    const auto element = [source](int k) { return folderObject(source, k); };
    object->on(QStringLiteral("folders"), [count, element](const QVariantList& arguments) {
        if (arguments.isEmpty())
            return AutomationObject::wrap(collection(count, element));
        return AutomationObject::wrap(
            element(indexArgument(arguments, count(), QStringLiteral("folders"))));
    });
    return object;
}

} // namespace

AutomationPtr CalendarSource::application(std::shared_ptr<CalendarSource> source)
{
    auto space = std::make_shared<AutomationDispatch>();
    // There is exactly one store, so 1 is the only index this collection accepts.
    space->on(QStringLiteral("folders"), [source](const QVariantList&) {
        return AutomationObject::wrap(
            collection([] { return 1; }, [source](int) { return storeObject(source); }));
    });
    auto application = std::make_shared<AutomationDispatch>();
    // The name space object is built once and shared by all calls; the name must be given, in any
    // letter case.
    application->on(QStringLiteral("getnamespace"), [space](const QVariantList& arguments) {
        if (arguments.isEmpty() ||
            arguments.first().toString().compare(QStringLiteral("MAPI"), Qt::CaseInsensitive))
            throw AutomationError(QStringLiteral("getnamespace: unknown name space"));
        return AutomationObject::wrap(space);
    });
    return application;
}
