// SPDX-License-Identifier: GPL-3.0-or-later
#include "PublicIP.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QStringDecoder>

#include "foundation/system/CustomError.h"
#include "foundation/net/HttpSession.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/StringError.h"
#include "foundation/url/WebAddress.h"

namespace
{

// The answer without spaces, tabs, carriage returns and line feeds; a
// carriage return before a line feed goes as well.
QString strippedAnswer(const QString& text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\n') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
            stripped.append(c);
    }
    return stripped;
}

// One IPv4 address in dotted-decimal form, or one IPv6 address without a zone.
bool isIPAddress(const QString& text)
{
    QHostAddress address;
    if (!address.setAddress(text))
        return false;
    // The text must equal the form QHostAddress writes itself, so other spellings are refused: a
    // part written 007 does not match the 7 that comes back.
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return address.toString() == text;
    // IPv6 allows several spellings of one address, so the text is not compared; only a zone, the
    // part after a percent sign, is ruled out.
    return address.protocol() == QAbstractSocket::IPv6Protocol && address.scopeId().isEmpty();
}

std::exception_ptr failure(const CustomError& error) { return std::make_exception_ptr(error); }

std::exception_ptr requestFailure(const QString& text)
{
    // The text is wrapped twice, as a StringError inside a CustomError, so that callers meet the
    // same error type for every failure here.
    return failure(CustomError::error(std::make_exception_ptr(StringError(text))));
}

// Checks the result from the outside in: transport, status, encoding, emptiness, address form. The
// first failure ends it with no address and an error; success gives the address and a null error.
void answer(const PublicIP::Completion& completion, const HttpGetResult& result)
{
    // Comes first because isSuccess() is false for transport failures too, and the next branch
    // would then report HTTP status 0.
    if (result.transportError)
        return completion(std::nullopt, requestFailure(*result.transportError));
    if (!result.isSuccess()) {
        return completion(std::nullopt,
            requestFailure(QStringLiteral("The server answered with HTTP status %1.").arg(result.statusCode)));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Storing into a QString carries out the conversion, which the decoder otherwise delays;
    // hasError() tells something only after that.
    const QString text = decoder(result.body);
    if (decoder.hasError())
        return completion(std::nullopt, failure(CustomError::undecodeable()));
    const QString address = strippedAnswer(text);
    // A body of nothing but spaces and line breaks ends here as no data, not as undecodable.
    if (address.isEmpty())
        return completion(std::nullopt, failure(CustomError::noData()));
    if (!isIPAddress(address))
        return completion(std::nullopt, failure(CustomError::undecodeable()));
    completion(address, nullptr);
}

} // namespace

namespace PublicIP
{

void getPublicIP(const QString& url, Completion completion, std::chrono::milliseconds timeout)
{
    const auto address = WebAddress::from(url);
    if (!address) {
        // The error goes through the main queue, so the completion runs on the main thread
        // whichever thread asked.
        MainQueue::async([completion = std::move(completion)] {
            if (completion)
                completion(std::nullopt, requestFailure(QStringLiteral("URL is not validate")));
        });
        return;
    }
    HttpSession::get(QNetworkRequest(address->toQUrl()), timeout, [completion](const HttpGetResult& result) {
        // An empty completion is allowed: the request still runs and its result is dropped, where
        // calling an empty std::function would throw.
        if (completion)
            answer(completion, result);
    });
}

} // namespace PublicIP
