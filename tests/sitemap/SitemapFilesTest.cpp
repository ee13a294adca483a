/*
 * Checks how a sitemap is turned into files: entries built from plain URL lists or advanced rows,
 * split into parts under entry and byte limits, named, optionally gzip-compressed, and written in
 * full or not at all. Each test compares bytes from sitemapFiles, writeSitemap*, stageSitemap* or
 * streamSitemap* with documents the helpers build, then validates them against the sitemap or
 * index schema. The staged functions take a StagedWrite and only reach disk on commit(), so a test
 * must call commit() before reading files. Tests that load English with chargeanglais() load
 * French again before returning, since the loaded language is shared by every test.
 */
#include "sitemap/SitemapFiles.h"

#include "base/FileWriteError.h"
#include "base/StagedWrite.h"
#include "texts/Textes.h"
#include "web/UrlPaths.h"

#include "Gunzip.h"
#include "SchemaCheck.h"
#include "SitemapDocuments.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::documentEvolue;
    using test::documentSimple;

    namespace fs = std::filesystem;
    using test::readFile;
    using test::schemaErrors;
    using test::sitemapIndexSchema;
    using test::sitemapSchema;
    using test::TempDir;
    using test::writeFile;

    // Serves both as the site root passed to the writers and as the prefix of every generated
    // address, so expected index locations are built from it too.
    const std::string kRoot = "http://site.test";

    // Gives count distinct addresses kRoot/page0.html, kRoot/page1.html and so on; count 3 ends at
    // page2.html.
    std::vector<std::string> numberedUrls(std::size_t count)
    {
        std::vector<std::string> urls;
        urls.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            urls.push_back(kRoot + "/page" + std::to_string(i) + ".html");
        return urls;
    }

    // Counts the exact "  <url>" line with its two-space indent and CRLF, so it only matches
    // documents laid out as the writers emit them; an empty string gives 0, and searching from at
    // + 1 steps past each match.
    std::size_t entryCount(const std::string& doc)
    {
        std::size_t n = 0;
        for (auto at = doc.find("  <url>\r\n"); at != std::string::npos; at = doc.find("  <url>\r\n", at + 1))
            ++n;
        return n;
    }

    // Builds the expected index by hand and pastes each location in unescaped, so callers must
    // pass locations already percent-encoded, as in "my%20map".
    std::string indexOf(const std::vector<std::string>& locs)
    {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        for (const std::string& loc : locs)
            doc += "  <sitemap>\r\n     <loc>" + loc + "</loc>\r\n  </sitemap>\r\n";
        return doc + "</sitemapindex>\r\n";
    }

    // Lists only the top level of the folder, subfolders included, sorted so that comparisons
    // don't depend on the directory iteration order.
    std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // What a site may send: bytes of another character set, control bytes, XML's own characters,
    // a lone "%", and a link far over the protocol's length.
    const std::vector<std::string> kHostileUrls = {
        kRoot,
        kRoot + "/caf\xE9.html",
        kRoot + "/caf\xC3\xA9.html",
        kRoot + "/a\x01\x1F\x7F" + "b.html",
        kRoot + "/a b\tc.html",
        kRoot + "/<b>\"q\"{x}|y^`z`\\.html",
        kRoot + "/a&b.html?it's=100%",
        kRoot + "/[x].html?y=[1]#a#b",
        kRoot + "/" + std::string(10000, 'x') + ".html",
    };

    // Only the 10000-character address is over the length limit, so exactly one entry is dropped
    // and counted; everything else, however odd, must still pass the schema.
    TEST(SitemapDocuments, HostileAddressesStillGiveValidDocuments)
    {
        const SitemapEntries simple = simpleEntries(kHostileUrls);
        EXPECT_EQ(simple.tooLong, 1u);
        EXPECT_EQ(schemaErrors(documentSimple(kHostileUrls), sitemapSchema()), "");

        // The frequency and "not specified" texts belong to the loaded language, so each pass
        // loads it before building its rows.
        for (const bool english : { false, true }) {
            english ? chargeanglais() : chargefrancais();
            std::vector<AdvancedRow> rows;
            for (const std::string& url : kHostileUrls)
                rows.push_back(defaultAdvancedRow(url, "2020-05-04"));
            // Each row changes one field, so the document mixes a set frequency, a set priority,
            // both left unspecified, and a missing date.
            rows[1].frequence = txtjamais;
            rows[2].priorite = "1.0";
            rows[3].frequence = txtnepaspreciser;
            rows[3].priorite = txtnepaspreciser;
            rows[4].date.clear();
            EXPECT_EQ(evolueEntries(rows).tooLong, 1u);
            EXPECT_EQ(schemaErrors(documentEvolue(rows), sitemapSchema()), "") << langue;
        }
        // Leaves French loaded after the English pass.
        chargefrancais();
    }

    TEST(SitemapDocuments, TheSchemaCheckCatchesWhatItMust)
    {
        // The check itself: a document written as before (raw Latin-1 byte) is refused, and so is
        // an over-long location.
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        // Wraps one location in a minimal urlset, so each check below differs from the accepted
        // one by one thing only.
        const auto doc = [&](const std::string& loc) {
            return head + "  <url>\r\n     <loc>" + loc + "</loc>\r\n  </url>\r\n</urlset>\r\n";
        };
        EXPECT_EQ(schemaErrors(doc(kRoot + "/a.html"), sitemapSchema()), "");
        EXPECT_NE(schemaErrors(doc(kRoot + "/caf\xE9.html"), sitemapSchema()), "");
        // The kRoot prefix plus 2040 characters puts the location well past a length the schema
        // accepts.
        EXPECT_NE(schemaErrors(doc(kRoot + "/" + std::string(2040, 'a')), sitemapSchema()), "");
        // An index is not a urlset: the sitemap schema must refuse it and the index schema accept
        // it, so a file checked against the wrong schema fails.
        EXPECT_NE(schemaErrors(indexOf({ kRoot + "/a.xml" }), sitemapSchema()), "");
        EXPECT_EQ(schemaErrors(indexOf({ kRoot + "/a.xml" }), sitemapIndexSchema()), "");
    }

    // Exactly the entry limit still fits one document; the name "out/map" gets ".xml" appended,
    // and the bytes match the unsplit document.
    TEST(SitemapFiles, AtTheLimitsOneFileExactlyAsToday)
    {
        const std::vector<std::string> urls = numberedUrls(kMaxEntriesPerDocument);
        const std::vector<SitemapFile> files = sitemapFiles("out/map", simpleEntries(urls), kRoot);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].path, "out/map.xml");
        EXPECT_EQ(files[0].bytes, documentSimple(urls));
    }

    TEST(SitemapFiles, SplitsByEntriesAndByBytes)
    {
        const SitemapEntries entries = simpleEntries(numberedUrls(7));
        // Size of a urlset with no entries, the fixed cost of every part.
        const std::size_t envelope = urlsetDocument({}, 0, 0).size();
        // page0 to page6 all have one-digit numbers, so every block has this size and a part of n
        // entries measures envelope + n * block.
        const std::size_t block = entries.blocks[0].size();
        const std::size_t whole = urlsetDocument(entries.blocks, 0, 7).size();
        struct Case {
            const char* what;
            SitemapLimits limits;
            std::vector<std::size_t> parts; // entries per part; one value: a single document
        };
        // With a byte limit of envelope + 2 * block, each part holds two entries, since a third
        // would need one more block, so 7 entries become 2, 2, 2, 1; adding one byte still leaves
        // no room for a third, so that limit wins over 3 entries.
        const Case cases[] = {
            { "entries at the limit", { 7, whole }, { 7 } },
            { "one entry over", { 6, whole }, { 6, 1 } },
            { "three per part", { 3, whole }, { 3, 3, 1 } },
            { "bytes at the limit", { 100, whole }, { 7 } },
            { "one byte over", { 100, whole - 1 }, { 6, 1 } },
            { "two entries' worth of bytes", { 100, envelope + 2 * block }, { 2, 2, 2, 1 } },
            { "bytes tighter than entries", { 3, envelope + 2 * block + 1 }, { 2, 2, 2, 1 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::vector<SitemapFile> files = sitemapFiles("out/my map.xml", entries, kRoot + "/blog", c.limits);
            // A single document keeps the requested name and is never turned into an index.
            if (c.parts.size() == 1) {
                ASSERT_EQ(files.size(), 1u);
                EXPECT_EQ(files[0].path, "out/my map.xml");
                EXPECT_EQ(files[0].bytes.size(), whole);
                continue;
            }
            // One file per part plus the index, which comes last and keeps the requested name.
            ASSERT_EQ(files.size(), c.parts.size() + 1);
            std::vector<std::string> locs;
            // Index of the first entry the next part must start with; urlsetDocument is given that
            // start and the part's count.
            std::size_t first = 0;
            for (std::size_t i = 0; i < c.parts.size(); ++i) {
                const std::string name = "my map-" + std::to_string(i + 1) + ".xml";
                EXPECT_EQ(files[i].path, "out/" + name);
                // Each part a complete sitemap of the next entries, in order, within both limits.
                EXPECT_EQ(files[i].bytes, urlsetDocument(entries.blocks, first, c.parts[i]));
                EXPECT_LE(files[i].bytes.size(), c.limits.bytes);
                EXPECT_EQ(schemaErrors(files[i].bytes, sitemapSchema()), "");
                first += c.parts[i];
                locs.push_back("http://site.test/blog/my%20map-" + std::to_string(i + 1) + ".xml");
            }
            EXPECT_EQ(files.back().path, "out/my map.xml");
            EXPECT_EQ(files.back().bytes, indexOf(locs));
            EXPECT_EQ(schemaErrors(files.back().bytes, sitemapIndexSchema()), "");
        }
    }

    TEST(SitemapFiles, TheProtocolsByteLimit)
    {
        // Entries of the longest address: the count stays far under 50,000 while the bytes go
        // over 50 MiB. One entry repeated, since only the sizes matter here.
        std::string url = kRoot + "/";
        // Pads with 'a' up to kMaxLocLength; the assert below shows the address is still accepted
        // as one entry.
        url.resize(kMaxLocLength, 'a');
        SitemapEntries entries = simpleEntries({ url });
        ASSERT_EQ(entries.blocks.size(), 1u);
        const std::size_t block = entries.blocks[0].size();
        // Ten entries more than the byte limit can hold in blocks alone; with a block of 1000
        // bytes and a limit of 10000, count would be 20.
        const std::size_t count = kMaxBytesPerDocument / block + 10;
        // Copies the one block count times instead of rendering that many addresses.
        entries.blocks.resize(count, entries.blocks[0]);

        const std::vector<SitemapFile> files = sitemapFiles("map.xml", entries, kRoot);
        // Two parts and the index: the first part fills up by bytes, the second takes the rest.
        ASSERT_EQ(files.size(), 3u);
        EXPECT_LE(files[0].bytes.size(), kMaxBytesPerDocument);
        // Full: the next entry would not have fitted.
        EXPECT_GT(files[0].bytes.size() + block, kMaxBytesPerDocument);
        // Together the parts hold every entry once, none lost or repeated.
        EXPECT_EQ(entryCount(files[0].bytes) + entryCount(files[1].bytes), count);
        EXPECT_EQ(files[2].bytes, indexOf({ kRoot + "/map-1.xml", kRoot + "/map-2.xml" }));
    }

    TEST(WriteSitemap, UnderTheLimitsTheNamedFileAsToday)
    {
        TempDir dir;
        // The 3000-character address is dropped and counted in tooLong; the other two are written.
        const std::vector<std::string> urls = { kRoot, kRoot + "/a.html", kRoot + "/" + std::string(3000, 'a') };
        const SitemapWriteResult result = writeSitemapSimple(dir.file("map"), urls, kRoot);
        EXPECT_EQ(result.tooLong, 1u);
        EXPECT_EQ(result.files, 1u);
        EXPECT_EQ(readFile(dir.file("map.xml")), documentSimple(urls));
        // Only the named file remains, with no part files and no temporary file.
        EXPECT_EQ(names(dir.path()), std::vector<std::string> { "map.xml" });

        chargefrancais();
        std::vector<AdvancedRow> rows = { defaultAdvancedRow(kRoot + "/a.html", "2020-05-04"),
            defaultAdvancedRow(kRoot + "/" + std::string(3000, 'a'), "") };
        // A name that already ends in ".xml" is used as it stands.
        const SitemapWriteResult advanced = writeSitemapEvolue(dir.file("advanced.xml"), rows, kRoot);
        EXPECT_EQ(advanced.tooLong, 1u);
        EXPECT_EQ(readFile(dir.file("advanced.xml")), documentEvolue(rows));
        EXPECT_EQ(schemaErrors(readFile(dir.file("advanced.xml")), sitemapSchema()), "");
    }

    TEST(WriteSitemap, FiftyThousandAndOneEntriesGiveAnIndexAndTwoParts)
    {
        TempDir dir;
        writeFile(dir.file("map.xml"), "an older sitemap");
        // One entry over the limit forces a split.
        const std::vector<std::string> urls = numberedUrls(kMaxEntriesPerDocument + 1);
        const SitemapWriteResult result = writeSitemapSimple(dir.file("map.xml"), urls, kRoot);
        EXPECT_EQ(result.tooLong, 0u);
        EXPECT_EQ(result.files, 3u);
        // The older map.xml is replaced by the index; parts are numbered from 1 beside it.
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map-1.xml", "map-2.xml", "map.xml" }));

        const std::string index = readFile(dir.file("map.xml"));
        EXPECT_EQ(index, indexOf({ kRoot + "/map-1.xml", kRoot + "/map-2.xml" }));
        EXPECT_EQ(schemaErrors(index, sitemapIndexSchema()), "");
        const std::string first = readFile(dir.file("map-1.xml"));
        const std::string second = readFile(dir.file("map-2.xml"));
        // The first part is full at the limit and the second holds only the last address.
        EXPECT_EQ(entryCount(first), kMaxEntriesPerDocument);
        EXPECT_EQ(second, documentSimple({ urls.back() }));
        EXPECT_EQ(schemaErrors(first, sitemapSchema()), "");
        EXPECT_EQ(schemaErrors(second, sitemapSchema()), "");
    }

    TEST(WriteSitemap, AGzipNameCompressesTheDocumentOrTheIndexAndEveryPart)
    {
        TempDir dir;
        // One document: the very bytes of the plain file, compressed.
        const std::vector<std::string> few = numberedUrls(3);
        // "small.gz" becomes small.xml.gz: ".xml" goes in before the compression suffix.
        writeSitemapSimple(dir.file("small.gz"), few, kRoot);
        // Decompressed, the file equals the plain document byte for byte.
        EXPECT_EQ(test::gunzip(readFile(dir.file("small.xml.gz"))), documentSimple(few));
        EXPECT_EQ(schemaErrors(test::gunzip(readFile(dir.file("small.xml.gz"))), sitemapSchema()), "");

        // Split by the limits counted before compression; parts are NAME-N.xml.gz and the index names them.
        SitemapLimits limits;
        limits.entries = 2;
        const std::vector<SitemapFile> files = sitemapFiles(dir.file("map.xml.gz"), simpleEntries(few), kRoot, limits);
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0].path, dir.file("map-1.xml.gz"));
        EXPECT_EQ(files[1].path, dir.file("map-2.xml.gz"));
        EXPECT_EQ(files[2].path, dir.file("map.xml.gz"));
        // The index is compressed too, and its locations carry the ".xml.gz" names of the parts.
        const std::string index = test::gunzip(files[2].bytes);
        EXPECT_EQ(index, indexOf({ kRoot + "/map-1.xml.gz", kRoot + "/map-2.xml.gz" }));
        EXPECT_EQ(schemaErrors(index, sitemapIndexSchema()), "");
        EXPECT_EQ(test::gunzip(files[1].bytes), documentSimple({ few[2] }));
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(schemaErrors(test::gunzip(files[i].bytes), sitemapSchema()), "") << files[i].path;
        // A plain name splits the same way into plain files.
        const std::vector<SitemapFile> plain = sitemapFiles(dir.file("map"), simpleEntries(few), kRoot, limits);
        ASSERT_EQ(plain.size(), 3u);
        EXPECT_EQ(plain[1].path, dir.file("map-2.xml"));
        EXPECT_EQ(plain[1].bytes, test::gunzip(files[1].bytes));
    }

    TEST(WriteSitemap, AFailedWriteLeavesTheFormerFilesAndNoTemporaryFile)
    {
        TempDir dir;
        writeFile(dir.file("map.xml"), "former index");
        writeFile(dir.file("map-1.xml"), "former part");
        // A folder where the second part goes: everything is staged, then its rename is refused.
        fs::create_directory(dir.path() / "map-2.xml");
        writeFile(dir.file("map-2.xml/keep"), "kept");
        // Snapshot of the folder, the map-2.xml folder included, to compare after the failed
        // write.
        const std::vector<std::string> before = names(dir.path());

        // 50,001 addresses need two parts; the second cannot replace a folder, and the writer
        // throws FileWriteError.
        EXPECT_THROW(
            writeSitemapSimple(dir.file("map.xml"), numberedUrls(kMaxEntriesPerDocument + 1), kRoot), FileWriteError);

        // The same names mean no temporary file is left behind, and the former index and first
        // part still hold their old content.
        EXPECT_EQ(names(dir.path()), before);
        EXPECT_EQ(readFile(dir.file("map.xml")), "former index");
        EXPECT_EQ(readFile(dir.file("map-1.xml")), "former part");
        EXPECT_EQ(readFile(dir.file("map-2.xml/keep")), "kept");
    }

    TEST(SitemapFiles, ThePartsLiveInTheFolderOfTheRoot)
    {
        // The root as typed, the site prefix the scan makes of it, and where the index sends the
        // crawler: the folder of the root, never under a page or its query.
        struct Case {
            const char* typed;
            const char* folder;
        };
        const Case cases[] = {
            { "http://h.test", "http://h.test/" },
            { "http://h.test/", "http://h.test/" },
            { "http://h.test/index.html", "http://h.test/" },
            { "http://h.test/blog/", "http://h.test/blog/" },
            { "http://h.test/blog/index.php", "http://h.test/blog/" },
            { "http://h.test/?lang=fr", "http://h.test/" },
            { "http://h.test:8080/blog/index.php?a=1&b=2", "http://h.test:8080/blog/" },
        };
        TempDir dir;
        SitemapLimits limits;
        // One entry per part forces an index for two URLs, so each case checks the index
        // locations.
        limits.entries = 1;
        const std::vector<std::string> urls = numberedUrls(2);
        const LinkList list(urls);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // vireslashterminal gives the site prefix the scan makes of the typed root, and that
            // prefix is what both writers receive.
            const std::string siteRoot = vireslashterminal(c.typed);
            const std::string expected
                = indexOf({ std::string(c.folder) + "s-1.xml", std::string(c.folder) + "s-2.xml" });
            const std::vector<SitemapFile> files = sitemapFiles("out/s.xml", simpleEntries(urls), siteRoot, limits);
            ASSERT_EQ(files.size(), 3u);
            EXPECT_EQ(files.back().bytes, expected);

            // The streamed path must give the same index; each case overwrites s.xml in the same
            // folder.
            StagedWrite staged;
            LinkListUrlSource source(list);
            stageSitemapSimple(staged, dir.file("s.xml"), source, siteRoot, limits);
            staged.commit();
            EXPECT_EQ(readFile(dir.file("s.xml")), expected);
            EXPECT_EQ(schemaErrors(expected, sitemapIndexSchema()), "");
        }
    }

    // The same sitemap written whole in memory and streamed to its files, for each shape it can take.
    TEST(StreamedSitemap, TheSameBytesAsTheDocumentsBuiltWhole)
    {
        chargeanglais();
        std::vector<AdvancedRow> rows;
        for (const std::string& url : kHostileUrls)
            rows.push_back(defaultAdvancedRow(url, "2020-05-04"));
        rows[1].frequence = txtjamais;
        // Row 2 is set to kNon, so its address must be left out in the advanced shapes.
        rows[2].inclure = kNon;
        rows[3].priorite = txtnepaspreciser;
        rows[4].date.clear();
        const std::vector<std::string> many = numberedUrls(40);
        const LinkList manyList(many);
        // Block of a one-digit page; pages 10 to 39 are one byte longer each, so with a byte limit
        // of envelope + 3 * block the first parts hold three entries and the later ones only two.
        const std::size_t block = simpleEntries({ many[0] }).blocks[0].size();
        const std::size_t envelope = urlsetDocument({}, 0, 0).size();

        struct Case {
            const char* what;
            const char* name;
            bool advanced;
            SitemapLimits limits;
        };
        const Case cases[] = {
            { "simple, one document", "map", false, {} },
            { "advanced, one document", "map.xml", true, {} },
            { "simple, compressed", "map.gz", false, {} },
            { "advanced, compressed", "map.xml.gz", true, {} },
            { "split by entries", "map.xml", false, { 7, kMaxBytesPerDocument } },
            { "split by bytes", "map.xml", false, { 100, envelope + 3 * block } },
            { "split and compressed", "map.xml.gz", false, { 9, kMaxBytesPerDocument } },
            { "advanced split", "map.xml", true, { 2, kMaxBytesPerDocument } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            const std::string name = dir.file(c.name);
            const SitemapEntries entries = c.advanced ? evolueEntries(rows) : simpleEntries(many);
            // The reference: all files rendered in memory, against which the streamed files are
            // compared.
            const std::vector<SitemapFile> whole = sitemapFiles(name, entries, kRoot + "/blog", c.limits);

            StagedWrite staged;
            LinkListUrlSource urls(manyList);
            // Both sources are built for every case; each case reads only one of them.
            RowVectorSource rowSource(rows);
            const SitemapWriteResult result = c.advanced
                ? stageSitemapEvolue(staged, name, rowSource, kRoot + "/blog", c.limits)
                : stageSitemapSimple(staged, name, urls, kRoot + "/blog", c.limits);
            staged.commit();

            EXPECT_EQ(result.files, whole.size());
            EXPECT_EQ(result.tooLong, entries.tooLong);
            // The folder holds exactly the reference files, nothing more.
            EXPECT_EQ(names(dir.path()).size(), whole.size());
            for (const SitemapFile& file : whole) {
                SCOPED_TRACE(file.path);
                EXPECT_EQ(readFile(file.path), file.bytes);
                const bool gzip = isGzipName(file.path);
                const std::string plain = gzip ? test::gunzip(file.bytes) : file.bytes;
                // The last file is the index only when the set was split; a single document is
                // checked as a urlset.
                const bool index = whole.size() > 1 && file.path == whole.back().path;
                EXPECT_EQ(schemaErrors(plain, index ? sitemapIndexSchema() : sitemapSchema()), "");
            }
        }
        chargefrancais();

        // Standard output takes exactly the one document, and nothing that would need several files.
        std::string out;
        std::size_t tooLong = 0;
        const LinkList hostileList(kHostileUrls);
        LinkListUrlSource hostile(hostileList);
        // Streaming to a sink writes one document through the callback and counts the overlong
        // address.
        EXPECT_EQ(streamSitemapSimple([&](std::string_view bytes) { out += bytes; }, hostile, tooLong),
            StreamedDocument::Written);
        EXPECT_EQ(out, documentSimple(kHostileUrls));
        EXPECT_EQ(tooLong, 1u);
        out.clear();
        // Over the entry limit the sink receives nothing at all: the result is known before any
        // bytes go out.
        const LinkList over(numberedUrls(kMaxEntriesPerDocument + 1));
        LinkListUrlSource overSource(over);
        EXPECT_EQ(streamSitemapSimple([&](std::string_view bytes) { out += bytes; }, overSource, tooLong),
            StreamedDocument::NeedsSeveralFiles);
        EXPECT_EQ(out, "");
    }

    TEST(StreamedSitemap, NoEntryWritesNoFile)
    {
        // The schema refuses an empty <urlset>: whatever stood there stays, and the result says so.
        TempDir dir;
        writeFile(dir.file("advanced.xml"), "an earlier sitemap");
        // The first row is excluded and the second is too long, so no entry is left.
        std::vector<AdvancedRow> rows = { defaultAdvancedRow(kRoot + "/a.html", ""),
            defaultAdvancedRow(kRoot + "/" + std::string(3000, 'a'), "") };
        rows[0].inclure = kNon;
        // The empty set and the fully filtered set must both leave the earlier file untouched and
        // report zero files.
        for (const std::vector<AdvancedRow>& set : { std::vector<AdvancedRow> {}, rows }) {
            const SitemapWriteResult result = writeSitemapEvolue(dir.file("advanced.xml"), set, kRoot);
            EXPECT_EQ(result.files, 0u);
            // The overlong row is still counted even though nothing is written.
            EXPECT_EQ(result.tooLong, set.empty() ? 0u : 1u);
            EXPECT_EQ(readFile(dir.file("advanced.xml")), "an earlier sitemap");
            EXPECT_EQ(names(dir.path()), std::vector<std::string> { "advanced.xml" });
        }
        std::string out;
        std::size_t tooLong = 0;
        RowVectorSource source(rows);
        // The streamed form reports an empty document and passes nothing to the sink.
        EXPECT_EQ(streamSitemapEvolue([&](std::string_view bytes) { out += bytes; }, source, tooLong),
            StreamedDocument::Empty);
        EXPECT_EQ(out, "");
    }

    TEST(StreamedSitemap, TheStalePartsOfALargerSetGoWithTheWrite)
    {
        TempDir dir;
        // Stages and commits 'urls' addresses with 'entries' per part into map.xml.
        const auto write = [&](std::size_t entries, std::size_t urls) {
            StagedWrite staged;
            const LinkList list(numberedUrls(urls));
            LinkListUrlSource listed(list);
            SitemapLimits limits;
            limits.entries = entries;
            stageSitemapSimple(staged, dir.file("map.xml"), listed, kRoot, limits);
            staged.commit();
        };
        // 8 addresses at 2 per part give 4 parts and an index.
        write(2, 8);
        EXPECT_EQ(names(dir.path()),
            (std::vector<std::string> { "map-1.xml", "map-2.xml", "map-3.xml", "map-4.xml", "map.xml" }));
        // At 3 per part the split is 3, 3, 2, so the stale map-4.xml goes with this write.
        write(3, 8);
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map-1.xml", "map-2.xml", "map-3.xml", "map.xml" }));
        // A part of the other compression, or another file, is not one of this set's parts.
        writeFile(dir.file("map-1.xml.gz"), "other");
        writeFile(dir.file("map-x.xml"), "other");
        // At 10 per part one document suffices, so all numbered .xml parts go, while map-1.xml.gz
        // and map-x.xml are not taken for parts of this set.
        write(10, 8);
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map-1.xml.gz", "map-x.xml", "map.xml" }));
        EXPECT_EQ(readFile(dir.file("map.xml")), documentSimple(numberedUrls(8)));
    }

    TEST(StreamedSitemap, AWriteThatFailsMidwayLeavesTheEarlierFiles)
    {
        // A source that breaks off after some rows (a store that fails as it is read).
        class BreakingSource : public SitemapUrlSource {
        public:
            explicit BreakingSource(std::size_t breakAt)
                : m_breakAt(breakAt)
            {
            }
            // Counts passes: the throw in next() comes only after restart() has been called a
            // second time.
            void restart() override
            {
                m_next = 0;
                ++m_passes;
            }
            bool next(std::string_view& url) override
            {
                // The first pass only sizes the set; the writing one breaks.
                if (m_passes > 1 && m_next == m_breakAt)
                    throw std::runtime_error("the rows cannot be read");
                // Hands out page0.html, page1.html and so on; the view points into m_url, which
                // stays alive until the next call.
                m_url = kRoot + "/page" + std::to_string(m_next++) + ".html";
                url = m_url;
                // True for the first 12 calls (pages 0 to 11) and false from the 13th on.
                return m_next <= 12;
            }

        private:
            std::size_t m_breakAt;
            std::size_t m_next = 0;
            int m_passes = 0;
            std::string m_url;
        };
        // 12 addresses at 4 per part make three parts, so the breaks at 1, 5 and 11 fall in the
        // first, second and third part.
        for (const std::size_t breakAt : { 1u, 5u, 11u }) {
            SCOPED_TRACE(breakAt);
            TempDir dir;
            writeFile(dir.file("map.xml"), "former index");
            writeFile(dir.file("map-1.xml"), "former part 1");
            writeFile(dir.file("map-2.xml"), "former part 2");
            writeFile(dir.file("map-3.xml"), "former part 3");
            const std::vector<std::string> before = names(dir.path());
            StagedWrite staged;
            BreakingSource source(breakAt);
            SitemapLimits limits;
            limits.entries = 4;
            // The source's own error comes out of staging unchanged.
            EXPECT_THROW(stageSitemapSimple(staged, dir.file("map.xml"), source, kRoot, limits), std::runtime_error);
            // Committing after the staging failed throws FileWriteError, leaving the folder as it
            // was.
            EXPECT_THROW(staged.commit(), FileWriteError);
            // Even a break in the last part leaves the index and every earlier part as they were
            // before.
            EXPECT_EQ(names(dir.path()), before);
            EXPECT_EQ(readFile(dir.file("map.xml")), "former index");
            EXPECT_EQ(readFile(dir.file("map-3.xml")), "former part 3");
        }
    }

} // namespace
} // namespace quillon
