/*
 * Carries an import request and its answer across as compact JSON, and turns the outcome of the
 * import into an exit status with two texts for the shell. The asking side writes with request()
 * and reads with fromJson(); the running side tests with isRequest(), reads with
 * requestFromJson(), calls run() and writes with toJson(). Nothing is kept between calls, so the
 * field names are the whole contract and must match in writer and reader.
 */
#include "importing/ICalendarImportHandOver.h"

#include "importing/ICalendarImport.h"
#include "store/FileError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ICalendarImportHandOver {

QByteArray request(const Request& request)
{
    QJsonObject object;
    object.insert(QLatin1String("request"), QLatin1String("import-ics"));
    object.insert(QLatin1String("path"), request.path);
    object.insert(QLatin1String("category"), request.category);
    object.insert(QLatin1String("after"), request.after.toString(Qt::ISODate));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isRequest(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isObject() && document.object().value(QLatin1String("request")).toString() ==
                                      QLatin1String("import-ics");
}

std::optional<Request> requestFromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!isRequest(json))
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing field reads as an empty string and an unreadable date as an invalid QDate. Only an
    // empty path refuses the request.
    Request request{
        object.value(QLatin1String("path")).toString(),
        object.value(QLatin1String("category")).toString(),
        QDate::fromString(object.value(QLatin1String("after")).toString(), Qt::ISODate)};
    if (request.path.isEmpty())
        return std::nullopt;
    return request;
}

QByteArray toJson(const Answer& answer)
{
    QJsonObject object;
    object.insert(QLatin1String("status"), answer.status);
    object.insert(QLatin1String("out"), answer.out);
    object.insert(QLatin1String("err"), answer.err);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Answer> fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // The status must be a number: toInt() would read a missing one as 0, which means imported.
    if (!document.isObject() || !document.object().value(QLatin1String("status")).isDouble())
        return std::nullopt;
    const QJsonObject object = document.object();
    return Answer{object.value(QLatin1String("status")).toInt(),
                  object.value(QLatin1String("out")).toString(),
                  object.value(QLatin1String("err")).toString()};
}

Answer run(TaskStore& tasks, const Request& request)
{
    ICalendarImport::Request asked;
    asked.path = request.path;
    asked.after = request.after;
    asked.category = request.category;
    Answer answer;
    ICalendarImport::Result result;
    // When the save throws, result stays unassigned, so no counts are told and status keeps its
    // default of 2.
    try {
        result = ICalendarImport(tasks).run(asked);
    } catch (const FileError& e) {
        answer.err = e.message() + QStringLiteral("; the import is kept in the organiser's "
                                                  "memory only");
        return answer;
    }
    if (result.failed) {
        answer.err = result.error;
        return answer;
    }
    answer.err = result.problems.join(QLatin1Char('\n'));
    if (result.before)
        answer.err += (answer.err.isEmpty() ? QString() : QStringLiteral("\n")) +
                      QStringLiteral("%1 events before %2 were left out (see --after)")
                          .arg(result.before)
                          .arg(request.after.toString(Qt::ISODate));
    // Unchanged items count as found, so importing the same file twice still ends with 0. With
    // four events before the first day and no problems, status is 1 and err already holds the note
    // on those four.
    if (!result.foundAny()) {
        answer.status = result.problems.isEmpty() ? 1 : 2;
        if (answer.err.isEmpty())
            answer.err = QStringLiteral("no events or to-dos in %1").arg(request.path);
        return answer;
    }
    answer.status = 0;
    answer.out = result.calendarText() + QLatin1Char('\n') + result.todoText() + QLatin1Char('\n');
    return answer;
}

} // namespace ICalendarImportHandOver
