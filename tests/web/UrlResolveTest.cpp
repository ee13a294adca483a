#include "web/UrlResolve.h"
#include "web/SiteCredentials.h"
#include "web/SiteScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    struct Resolution {
        std::string reference;
        std::string resolved;
    };

    // Every example of RFC 3986 section 5.4 on its base; the expected texts are the RFC's with
    // the fragment removed, since stored links never keep one.
    TEST(ResolveReference, Rfc3986Examples)
    {
        const std::string base = "http://a/b/c/d;p?q";
        const Resolution normal[] = {
            { "g:h", "g:h" },
            { "g", "http://a/b/c/g" },
            { "./g", "http://a/b/c/g" },
            { "g/", "http://a/b/c/g/" },
            { "/g", "http://a/g" },
            { "//g", "http://g" },
            { "?y", "http://a/b/c/d;p?y" },
            { "g?y", "http://a/b/c/g?y" },
            { "#s", "http://a/b/c/d;p?q" },
            { "g#s", "http://a/b/c/g" },
            { "g?y#s", "http://a/b/c/g?y" },
            { ";x", "http://a/b/c/;x" },
            { "g;x", "http://a/b/c/g;x" },
            { "g;x?y#s", "http://a/b/c/g;x?y" },
            { "", "http://a/b/c/d;p?q" },
            { ".", "http://a/b/c/" },
            { "./", "http://a/b/c/" },
            { "..", "http://a/b/" },
            { "../", "http://a/b/" },
            { "../g", "http://a/b/g" },
            { "../..", "http://a/" },
            { "../../", "http://a/" },
            { "../../g", "http://a/g" },
        };
        const Resolution abnormal[] = {
            { "../../../g", "http://a/g" },
            { "../../../../g", "http://a/g" },
            { "/./g", "http://a/g" },
            { "/../g", "http://a/g" },
            { "g.", "http://a/b/c/g." },
            { ".g", "http://a/b/c/.g" },
            { "g..", "http://a/b/c/g.." },
            { "..g", "http://a/b/c/..g" },
            { "./../g", "http://a/b/g" },
            { "./g/.", "http://a/b/c/g/" },
            { "g/./h", "http://a/b/c/g/h" },
            { "g/../h", "http://a/b/c/h" },
            { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
            { "g;x=1/../y", "http://a/b/c/y" },
            { "g?y/./x", "http://a/b/c/g?y/./x" },
            { "g?y/../x", "http://a/b/c/g?y/../x" },
            { "g#s/./x", "http://a/b/c/g" },
            { "g#s/../x", "http://a/b/c/g" },
            // A strict parser: a scheme makes the reference absolute, even the base's own.
            { "http:g", "http:g" },
        };
        for (const Resolution& r : normal)
            EXPECT_EQ(resolveReference(base, r.reference), r.resolved) << "normal: " << r.reference;
        for (const Resolution& r : abnormal)
            EXPECT_EQ(resolveReference(base, r.reference), r.resolved) << "abnormal: " << r.reference;
    }

    TEST(ResolveReference, LinksOfASite)
    {
        struct Case {
            std::string base;
            std::string reference;
            std::string resolved;
        };
        const Case cases[] = {
            // A link starting with "/" hangs from the origin, not from the page's folder.
            { "http://site.test/blog/p.html", "/index.html", "http://site.test/index.html" },
            { "http://site.test/blog/p.html", "index.html", "http://site.test/blog/index.html" },
            { "http://site.test/blog/p.html", "./a.html", "http://site.test/blog/a.html" },
            { "http://site.test/blog/p.html", "../../../a.html", "http://site.test/a.html" },
            // An absolute link is not joined to the page's folder.
            { "http://site.test/folder/p.html", "https://example.com/x.html", "https://example.com/x.html" },
            { "https://site.test/p.html", "//cdn.test/x.html", "https://cdn.test/x.html" },
            { "http://site.test/d/p.html?a=1", "?q=1", "http://site.test/d/p.html?q=1" },
            { "http://site.test/d/p.html?a=1", "#top", "http://site.test/d/p.html?a=1" },
            // The base is the page's own address: one without a path resolves from the root.
            { "http://site.test", "a.html", "http://site.test/a.html" },
            { "http://site.test:8080/d/", "a.html", "http://site.test:8080/d/a.html" },
            // Absolute links get their dot segments removed too.
            { "http://site.test/p.html", "http://site.test/a/../b/./c.html", "http://site.test/b/c.html" },
            // Nothing else changes: letter case, percent sequences, raw bytes, the port as written.
            { "http://site.test/p.html", "HTTP://Site.Test:80/A%2fB.HTML", "HTTP://Site.Test:80/A%2fB.HTML" },
            { "http://site.test/p.html", "a b%zz\xE9\xC3\xA9.html", "http://site.test/a b%zz\xE9\xC3\xA9.html" },
            { "http://site.test/p.html", "a.html?x=../y#f", "http://site.test/a.html?x=../y" },
            // "1a:b" is no scheme (it starts with a digit), so it is a relative path.
            { "http://site.test/d/p.html", "1a:b.html", "http://site.test/d/1a:b.html" },
            { "http://site.test/d/p.html", "mailto:me@site.test", "mailto:me@site.test" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(resolveReference(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
    }

    TEST(RemoveDotSegments, Rfc3986Section524Walkthroughs)
    {
        EXPECT_EQ(removeDotSegments("/a/b/c/./../../g"), "/a/g");
        EXPECT_EQ(removeDotSegments("mid/content=5/../6"), "mid/6");
        EXPECT_EQ(removeDotSegments("/.."), "/");
        EXPECT_EQ(removeDotSegments("../a"), "a");
        EXPECT_EQ(removeDotSegments(""), "");
        EXPECT_EQ(removeDotSegments("//a//../b"), "//a/b");
    }

    TEST(IsWebLink, SchemesEmptyAndFragmentOnlyValues)
    {
        struct Case {
            std::string value;
            bool followed;
        };
        const Case cases[] = {
            { "a.html", true },
            { "/a.html", true },
            { "//host/a.html", true },
            { "?q=1", true },
            { "http://site.test/a.html", true },
            { "HTTPS://site.test/a.html", true },
            { "hTtP://site.test/a.html", true },
            { "a.html#top", true },
            { "1a:b", true }, // not a scheme
            { "a/b:c", true }, // the colon comes after a "/"
            { "a?b:c", true }, // ... after a "?"
            { "page.php?to=mailto:x", true }, // ... after a "?"
            { "", false },
            { "#", false },
            { "#top", false },
            { "mailto:me@site.test", false },
            { "MAILTO:me@site.test", false },
            { "javascript:void(0)", false },
            { "tel:+33123", false },
            { "ftp://site.test/a.html", false },
            { "data:text/html,x", false },
            { "file:///etc/passwd", false },
            { "urn:isbn:1", false },
            { "a+b.c-d:x", false },
            { "httpx://site.test/", false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(isWebLink(c.value), c.followed) << '"' << c.value << '"';
    }

    TEST(SiteScope, FolderOfARoot)
    {
        struct Case {
            std::string root;
            std::string folder;
        };
        const Case cases[] = {
            { "http://site.test", "" },
            { "http://site.test/", "/" },
            { "http://site.test/blog", "/blog" },
            { "http://site.test/blog/", "/blog/" },
            { "http://site.test/index.html", "/" },
            { "http://site.test/blog/index.php?x=1", "/blog/" },
            { "http://site.test/v1.2", "/" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(SiteScope(c.root).folder(), c.folder) << c.root;
    }

    TEST(SiteScope, WhichResolvedLinksAreOnTheSite)
    {
        struct Case {
            std::string root;
            std::string link;
            bool onSite;
        };
        const Case cases[] = {
            { "http://site.test", "http://site.test/a.html", true },
            { "http://site.test", "http://site.test", true },
            { "http://site.test", "HTTP://SITE.test/a.html", true },
            { "http://site.test", "http://site.test/A/B.html?x#y", true },
            { "http://site.test", "https://site.test/a.html", false },
            { "http://site.test", "http://other.test/a.html", false },
            { "http://site.test", "HTTP://other.test/a.html", false },
            { "http://site.test", "http://site.test.other/a.html", false },
            { "http://site.test", "http://site.test:8080/a.html", false },
            { "http://site.test:8080", "http://site.test:8080/a.html", true },
            { "http://site.test:8080", "http://site.test/a.html", false },
            { "http://site.test", "mailto:me@site.test", false },
            { "http://site.test", "http:a.html", false },
            // Only the host and port count in the authority.
            { "http://site.test", "http://someone@site.test/a.html", true },
            { "http://site.test/blog", "http://site.test/blog", true },
            { "http://site.test/blog", "http://site.test/blog/x.html", true },
            { "http://site.test/blog", "http://site.test/blog2/x.html", false },
            { "http://site.test/blog", "http://site.test/x.html", false },
            { "http://site.test/blog", "http://site.test/Blog/x.html", false },
            { "http://site.test/blog/", "http://site.test/blog/x.html", true },
            { "http://site.test/blog/", "http://site.test/blog", false },
            { "http://site.test/index.html", "http://site.test/other/x.html", true },
            { "http://site.test/d/index.html", "http://site.test/d/x.html", true },
            { "http://site.test/d/index.html", "http://site.test/e/x.html", false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(SiteScope(c.root).contains(c.link), c.onSite) << c.root << " : " << c.link;
    }

    TEST(TakeUserInfo, CredentialsLeaveTheRoot)
    {
        struct Case {
            std::string typed;
            std::string root;
            bool credentials;
            std::string user;
            std::string password;
        };
        const Case cases[] = {
            { "http://user:secret@site.test/", "http://site.test/", true, "user", "secret" },
            { "http://user:secret@site.test:8080/d/?q@x#f@y", "http://site.test:8080/d/?q@x#f@y", true, "user",
                "secret" },
            { "http://user@site.test", "http://site.test", true, "user", "" },
            { "http://us%65r:p%40ss:w@site.test", "http://site.test", true, "user", "p@ss:w" },
            { "http://a@b@site.test/", "http://site.test/", true, "a@b", "" },
            { "http://@site.test/", "http://site.test/", false, "", "" },
            { "http://site.test/", "http://site.test/", false, "", "" },
            { "http://site.test/a@b.html", "http://site.test/a@b.html", false, "", "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            const RootWithoutUserInfo split = takeUserInfo(c.typed);
            EXPECT_EQ(split.root, c.root);
            ASSERT_EQ(split.credentials.has_value(), c.credentials);
            if (c.credentials) {
                EXPECT_EQ(split.credentials->user, c.user);
                EXPECT_EQ(split.credentials->password, c.password);
            }
        }
    }

    TEST(TakeUserInfo, CredentialsGoToTheRootsHostOnly)
    {
        const SiteCredentials credentials = *takeUserInfo("http://user:secret@Site.test:8080/blog/").credentials;
        EXPECT_TRUE(credentials.appliesTo("http://site.test:8080/other/a.html"));
        EXPECT_TRUE(credentials.appliesTo("HTTP://SITE.TEST:8080"));
        EXPECT_FALSE(credentials.appliesTo("http://site.test/a.html"));
        EXPECT_FALSE(credentials.appliesTo("https://site.test:8080/a.html"));
        EXPECT_FALSE(credentials.appliesTo("http://site.test.other:8080/a.html"));
        EXPECT_FALSE(credentials.appliesTo("http://evil.test/?http://site.test:8080/"));
        EXPECT_FALSE(credentials.appliesTo("a.html"));
    }

} // namespace
} // namespace quillon
