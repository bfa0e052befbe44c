// SPDX-License-Identifier: GPL-3.0-or-later
#include "orv/net/systemproxy.h"

#include <gtest/gtest.h>

using orv::net::ProxyHostPort;

namespace {

TEST(SystemProxy, SplitsLikeTheProxyBoxesExpect)
{
    struct Case
    {
        const char *setting;
        ProxyHostPort expected;
    };
    const Case cases[] = {
        {"192.168.0.1:3128", {QStringLiteral("192.168.0.1"), QStringLiteral("3128")}},
        {"proxy.example", {QStringLiteral("proxy.example"), QString()}},
        {"", {QString(), QString()}},
        {"host:31:28", {QStringLiteral("host"), QStringLiteral("3128")}},
        // A per-protocol setting is taken as it is, without a warning.
        {"http=a:80;ftp=b:21", {QStringLiteral("http=a"), QStringLiteral("80;ftp=b21")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        const ProxyHostPort got = orv::net::splitProxySetting(QString::fromLatin1(c.setting));
        EXPECT_EQ(got.host, c.expected.host);
        EXPECT_EQ(got.port, c.expected.port);
    }
}

TEST(SystemProxy, ReadsTheFormsOfTheEnvironmentVariable)
{
    struct Case
    {
        const char *value;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"192.168.0.1:3128", QStringLiteral("192.168.0.1:3128")},
        {"http://proxy.example:8080/", QStringLiteral("proxy.example:8080")},
        {"http://user:secret@proxy.example:3128", QStringLiteral("proxy.example:3128")},
        {"http://proxy.example/", QStringLiteral("proxy.example")},
        {"  ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(orv::net::proxySettingFromEnvironment(QString::fromLatin1(c.value)), c.expected);
    }
}

TEST(SystemProxy, EnvironmentVariableWinsAndOnlyAnUnreadableOneIsAnError)
{
    qunsetenv("HTTP_PROXY");
    qputenv("http_proxy", "http://10.1.2.3:3128/");
    EXPECT_EQ(orv::net::systemProxySetting(), QStringLiteral("10.1.2.3:3128"));
    qunsetenv("http_proxy");
    qputenv("HTTP_PROXY", "10.1.2.4:8080");
    EXPECT_EQ(orv::net::systemProxySetting(), QStringLiteral("10.1.2.4:8080"));
    qputenv("HTTP_PROXY", "http://");
    EXPECT_EQ(orv::net::systemProxySetting(), std::nullopt);
    qunsetenv("HTTP_PROXY");
    // No desktop proxy configuration exists in the test environment: no proxy is set.
    EXPECT_EQ(orv::net::systemProxySetting(), QString());
}

} // namespace
