/*
 * Builds and reads both messages through Qt's JSON classes; request() has to stay in step with
 * isRequest(), and toJson() with fromJson().
 */
#include "sync/SyncHandOver.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace SyncHandOver {

QByteArray request()
{
    return QByteArrayLiteral(R"({"request":"sync"})");
}

bool isRequest(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isObject() &&
           document.object().value(QLatin1String("request")).toString() == QLatin1String("sync");
}

QByteArray toJson(const Answer& answer)
{
    QJsonObject object;
    object.insert(QLatin1String("ok"), answer.ok);
    object.insert(QLatin1String("text"), answer.text);
    object.insert(QLatin1String("detail"), answer.detail);
    // Compact form adds no line breaks, and one inside a string is escaped, so the answer stays on
    // one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Answer> fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing detail is let through and reads as empty: {"ok":true,"text":"Done"} is an answer,
    // {"ok":1,"text":"Done"} is not.
    if (!object.value(QLatin1String("ok")).isBool() ||
        !object.value(QLatin1String("text")).isString())
        return std::nullopt;
    return Answer{object.value(QLatin1String("ok")).toBool(),
                  object.value(QLatin1String("text")).toString(),
                  object.value(QLatin1String("detail")).toString()};
}

} // namespace SyncHandOver
