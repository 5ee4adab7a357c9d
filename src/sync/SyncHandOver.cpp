#include "sync/SyncHandOver.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace SyncHandOver {

namespace {

const char* nameOf(MassDeletion choice)
{
    switch (choice) {
    case MassDeletion::Delete:
        return "delete";
    case MassDeletion::Keep:
        return "keep";
    case MassDeletion::Ask:
        break;
    }
    return "ask";
}

} // namespace

QByteArray request(MassDeletion choice)
{
    QJsonObject object{{QStringLiteral("request"), QStringLiteral("sync")}};
    if (choice != MassDeletion::Ask)
        object.insert(QStringLiteral("massDeletion"), QLatin1String(nameOf(choice)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isRequest(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isObject() &&
           document.object().value(QLatin1String("request")).toString() == QLatin1String("sync");
}

MassDeletion choiceOf(const QByteArray& json)
{
    const QString name =
        QJsonDocument::fromJson(json).object().value(QLatin1String("massDeletion")).toString();
    for (const MassDeletion choice : {MassDeletion::Delete, MassDeletion::Keep})
        if (name == QLatin1String(nameOf(choice)))
            return choice;
    return MassDeletion::Ask;
}

QByteArray toJson(const Answer& answer)
{
    QJsonObject object;
    object.insert(QLatin1String("ok"), answer.ok);
    object.insert(QLatin1String("text"), answer.text);
    object.insert(QLatin1String("detail"), answer.detail);
    if (answer.stopped) {
        object.insert(QLatin1String("stopped"), true);
        object.insert(QLatin1String("here"), answer.anyHere);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Answer> fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("ok")).isBool() ||
        !object.value(QLatin1String("text")).isString())
        return std::nullopt;
    return Answer{object.value(QLatin1String("ok")).toBool(),
                  object.value(QLatin1String("text")).toString(),
                  object.value(QLatin1String("detail")).toString(),
                  object.value(QLatin1String("stopped")).toBool(),
                  object.value(QLatin1String("here")).toBool()};
}

} // namespace SyncHandOver
