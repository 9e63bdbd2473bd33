#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

#include <atomic>

class CombinedProgressObject;
class DbAlbumImage;

// One synchronous exchange with the web service: an XML request document posted to its
// "/api.php" endpoint, an XML answer whose status turns into success or an Exception. The
// constructor builds the envelope (client, command, settings, an empty data element); the call's
// own data goes under requestDataElement() before execute_E runs the exchange, and its answer is
// read under responseDataElement() afterwards. Exchanges of the process are spaced at least
// minimumSpacingMs apart and run one at a time under the network manager's lock. Never retries.
class ServerApiCall : public QObject
{
public:
    ServerApiCall(QString const& commandId, QObject* parent = nullptr);
    ~ServerApiCall() override;
    ServerApiCall(ServerApiCall const&) = delete;
    ServerApiCall& operator=(ServerApiCall const&) = delete;

    // Appends a setting element with the value as its text to the request; an empty value adds
    // nothing.
    void addSetting_E(QString const& name, QString const& value);

    // The request's data element, where the call's data is written.
    QDomElement requestDataElement() const;
    // The answer's data element; null without an answer or when the answer has none.
    QDomElement responseDataElement() const;

    QDomDocument const& requestDocument() const { return request; }
    QDomDocument const& responseDocument() const { return response; }
    // The request as it is sent: compact UTF-8 on one line.
    QByteArray requestBytes() const;
    // The command identifier, as the request carries it.
    QString commandId() const;

    // Runs the exchange (and reads the answer, where the call has one to read).
    virtual void execute_E(CombinedProgressObject* progress) = 0;

    // The second half of an exchange on the answer's bytes: parses them as the response and
    // decides by its status. Returns on status 0, logging the success with elapsedMs, the time
    // from sending the request to its answer; else throws (logged).
    void readAnswer_E(QByteArray const& bytes, qint64 elapsedMs = 0);

    // One artwork element "a" (type "t", provider "p", comment "c", "d" = "1" to download first)
    // with one "i" child per size variant (URL "u", further text "d", local identifier "i", width
    // "w" and height "h"). Missing or malformed numbers read as 0 (the type) or as an unknown size
    // (both sizes -1 when either is not a number); a null node gives an image without variants.
    static DbAlbumImage readArtworkElement(QDomNode const& node);
    // Appends the "a" element of the image as a request carries it: the type, the trimmed comment
    // when there is one, no provider and no download flag; per variant its non-empty texts, and the
    // sizes only when both are known.
    static QDomElement writeArtworkElement_E(QDomNode& parent, DbAlbumImage const& image);
    // The attribute as a decimal number, or the fallback when it is missing or not a number.
    static int intAttribute(QDomElement const& element, QString const& name, int fallback = 0);
    // The text as QString::toInt(ok, 10) reads it; plain digits, as the answers write their
    // numbers, are read without the locale's conversion.
    static int decimalValue(QString const& text, bool* ok);

    // The per-machine key sent with every request: PlatformUtil::machineIdentifier(), computed
    // once per process.
    static QString clientKey();

    // The endpoint used: the test endpoint when the program runs with its test-server switch, else
    // the production one; each overridden by its setting when that is not empty.
    static QUrl apiUrl();
    // The setting that names the endpoint used (the test endpoint's with the test-server switch).
    static QString apiUrlSetting();
    // Whether a real address of the web service is in use: false while the endpoint is a built-in
    // placeholder, a host under the reserved top-level domain "example", which never answers.
    static bool hasApiUrl();
    // Whether the address is such a placeholder.
    static bool isPlaceholderApiUrl(QUrl const& url);
    // Logs that the service could not be reached before a lookup: the error id with the link to
    // the help text, or, while no address is set, noApiUrlErrorId, which says where to set it.
    static void logAccessError(unsigned int id, QString const& helpLink);
    // Whether requests may be sent to the address: https, or plain http to this computer only
    // (the request carries the client key and, for the lookups, the user's tags).
    static bool isAllowedApiUrl(QUrl const& url);
    // How long a request started now waits before it takes the network lock.
    static qint64 spacingDelayMs();

    inline static QString liveApiUrl = QStringLiteral("https://api.brindletune.example/api.php");
    inline static QString testApiUrl = QStringLiteral("https://api-test.brindletune.example/api.php");
    inline static QString const liveApiUrlSetting = QStringLiteral("server/liveApiUrl");
    inline static QString const testApiUrlSetting = QStringLiteral("server/testApiUrl");

    // End of the previous exchange of the process, in milliseconds since the epoch; 0 at start.
    inline static std::atomic<qint64> _lastRequestTimestamp{0};

    inline static int const apiVersion = 3;
    inline static qint64 const minimumSpacingMs = 250;
    // Answers beyond this size fail: they are parsed whole.
    inline static qint64 const maxAnswerSize = qint64(8) << 20;

    inline static unsigned int const executeFailedId = 0xe998cb2c;
    inline static unsigned int const temporarilyUnavailableId = 0x8ccbf554;
    inline static unsigned int const serverErrorId = 0x73ab8d00;
    inline static unsigned int const rejectedId = 0x22029c65;
    inline static unsigned int const badStatusId = 0x15d06d63;
    inline static unsigned int const executedId = 0xa5de1cbc;
    inline static unsigned int const insecureAddressId = 0x9bcef575;
    inline static unsigned int const httpStatusId = 0xd0f3858f;
    // The details of a call made while no address is set.
    inline static unsigned int const noApiUrlId = 0xf4c1af1a;
    inline static unsigned int const noApiUrlErrorId = 0xebf2ac3d;

protected:
    // The exchange: spacing, sending under the lock, waiting, parsing, the status. The progress
    // object (may be null) receives the transfer's progress and ends the wait when canceled;
    // timeoutMs is the transfer's inactivity time-out.
    void executeHelper_E(CombinedProgressObject* progress, int timeoutMs);

    QDomDocument request;
    QDomDocument response;
};
