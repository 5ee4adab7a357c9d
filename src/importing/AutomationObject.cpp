/*
 * Turns the untyped results of call() into the kind the caller expects, or throws an
 * AutomationError that names the call. AutomationDispatch supplies call() from a table of
 * handlers, which on() and value() fill beforehand.
 */
#include "importing/AutomationObject.h"

#include <QDateTime>

AutomationPtr AutomationObject::object(const QString& name, const QVariantList& arguments)
{
    const QVariant result = call(name, arguments);
    if (!result.canConvert<AutomationPtr>())
        throw AutomationError(name + QStringLiteral(" is not an object"));
    // A null pointer passes the type test above, so it is refused separately.
    AutomationPtr object = result.value<AutomationPtr>();
    if (!object)
        throw AutomationError(name + QStringLiteral(" is nothing"));
    return object;
}

int AutomationObject::integer(const QString& name, const QVariantList& arguments)
{
    const QVariant result = call(name, arguments);
    bool ok = false;
    // The conversion also takes a text of digits such as "12".
    const int value = result.toInt(&ok);
    if (!ok)
        throw AutomationError(name + QStringLiteral(" is not a number"));
    return value;
}

bool AutomationObject::flag(const QString& name)
{
    const QVariant result = call(name);
    if (result.typeId() == QMetaType::Bool)
        return result.toBool();
    // A flag may also come as a number: 0 is false, and any other value, such as -1, is true.
    bool ok = false;
    const int value = result.toInt(&ok);
    if (!ok)
        throw AutomationError(name + QStringLiteral(" is not a flag"));
    return value != 0;
}

QString AutomationObject::text(const QString& name)
{
    const QVariant result = call(name);
    if (!result.isValid() || result.canConvert<AutomationPtr>() || !result.canConvert<QString>())
        throw AutomationError(name + QStringLiteral(" is not a text"));
    return result.toString();
}

QDateTime AutomationObject::dateTime(const QString& name)
{
    const QVariant result = call(name);
    const QDateTime value = result.toDateTime();
    // The type is tested as well, because toDateTime() would also convert a text that looks like a
    // date.
    if (result.typeId() != QMetaType::QDateTime || !value.isValid())
        throw AutomationError(name + QStringLiteral(" is not a date"));
    return value;
}

// A second handler for the same name replaces the first. Returning the object lets registrations
// be chained.
AutomationDispatch& AutomationDispatch::on(const QString& name, Handler handler)
{
    m_handlers.insert(name.toLower(), std::move(handler));
    return *this;
}

AutomationDispatch& AutomationDispatch::value(const QString& name, const QVariant& result)
{
    return on(name, [result](const QVariantList&) { return result; });
}

QVariant AutomationDispatch::call(const QString& name, const QVariantList& arguments)
{
    const auto handler = m_handlers.constFind(name.toLower());
    if (handler == m_handlers.constEnd())
        throw AutomationError(QStringLiteral("Unknown name ") + name);
    return (*handler)(arguments);
}
