#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

// Late-bound automation: an object answers calls by name (a method that may also be a property
// read), the names matched without regard to case. Any call can fail; a failure throws
// AutomationError. A call's result is a plain value (number, flag, text, date-time) or another
// object (an AutomationPtr in the QVariant).
class AutomationObject;
using AutomationPtr = std::shared_ptr<AutomationObject>;
Q_DECLARE_METATYPE(AutomationPtr)

class AutomationError final : public std::runtime_error
{
public:
    explicit AutomationError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

class AutomationObject
{
public:
    virtual ~AutomationObject() = default;
    virtual QVariant call(const QString& name, const QVariantList& arguments = {}) = 0;

    // The calls most callers make: the result as an object, a number, a flag, a text or a
    // date-time; a result of another kind fails like the call.
    AutomationPtr object(const QString& name, const QVariantList& arguments = {});
    int integer(const QString& name, const QVariantList& arguments = {});
    bool flag(const QString& name);
    QString text(const QString& name);
    QDateTime dateTime(const QString& name);

    static QVariant wrap(AutomationPtr object) { return QVariant::fromValue(std::move(object)); }
};

// An automation object made of named handlers: the building block of the backends.
class AutomationDispatch final : public AutomationObject
{
public:
    using Handler = std::function<QVariant(const QVariantList&)>;

    // Registers a handler for the name (any case).
    AutomationDispatch& on(const QString& name, Handler handler);
    // A handler that returns the value whatever the arguments.
    AutomationDispatch& value(const QString& name, const QVariant& result);
    QVariant call(const QString& name, const QVariantList& arguments = {}) override;

private:
    QHash<QString, Handler> m_handlers;
};

// Creates the automation object of a program identifier ("Outlook.Application"); throws
// AutomationError when there is none.
using AutomationFactory = std::function<AutomationPtr(const QString& programId)>;
