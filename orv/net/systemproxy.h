// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace orv::net {

// A proxy setting split into the texts of the host and port boxes.
struct ProxyHostPort
{
    QString host;
    QString port;
    friend bool operator==(const ProxyHostPort &, const ProxyHostPort &) = default;
};

// The HTTP proxy this desktop is set to use, as one "host:port" text: the http_proxy (or
// HTTP_PROXY) environment variable, else the proxy the system configuration gives for an
// HTTP address. Empty when no proxy is set; nullopt when the setting cannot be read (a
// variable whose value names no proxy host).
std::optional<QString> systemProxySetting();

// The same from a given environment value, for the variable's forms "host:port",
// "http://host:port/" and "http://user:password@host:port". nullopt for an empty value.
std::optional<QString> proxySettingFromEnvironment(const QString &value);

// Splits the way the proxy boxes are filled: the text before the first ':' is the host;
// the rest with every ':' removed is the port. Taken unchanged otherwise: a per-protocol
// setting ("http=host:80;ftp=...") gives texts that do not work, without a warning.
ProxyHostPort splitProxySetting(const QString &setting);

} // namespace orv::net
