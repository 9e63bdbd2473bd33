/*
 * Requests the newest release from the web service and reads the version and the date out of the
 * answer on demand. Both getters parse the stored response anew, so they are meaningful only after
 * execute_E has succeeded.
 */
#include "app/server/GetAppVersionApiCall.h"

namespace {

// The attribute of the first child element of the answer's data, as a decimal number; 0 when
// missing or not a number.
int versionAnswerNumber(QDomElement const& data, QString const& element, QString const& attribute)
{
    bool ok = false;
    // A missing element yields a null element, whose attribute is an empty string; the conversion
    // then fails and gives 0.
    int const value = data.firstChildElement(element).attribute(attribute).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

GetAppVersionApiCall::GetAppVersionApiCall(QObject* parent) : ServerApiCall(commandIdentifier, parent) {}

void GetAppVersionApiCall::execute_E(CombinedProgressObject* progress)
{
    executeHelper_E(progress, timeoutMs);
}

VersionInfo GetAppVersionApiCall::latestReleaseVersion() const
{
    QDomElement const data = responseDataElement();
    return VersionInfo(versionAnswerNumber(data, QStringLiteral("v"), QStringLiteral("a")),
                       versionAnswerNumber(data, QStringLiteral("v"), QStringLiteral("b")),
                       versionAnswerNumber(data, QStringLiteral("v"), QStringLiteral("c")));
}

QDate GetAppVersionApiCall::latestReleaseDate() const
{
    // With missing numbers the date is built from zeros, which QDate treats as invalid, just like
    // an impossible day such as 31 February.
    QDomElement const data = responseDataElement();
    return QDate(versionAnswerNumber(data, QStringLiteral("d"), QStringLiteral("y")),
                 versionAnswerNumber(data, QStringLiteral("d"), QStringLiteral("m")),
                 versionAnswerNumber(data, QStringLiteral("d"), QStringLiteral("d")));
}
