#pragma once

// An IndexNow endpoint on loopback: every POST written down (its Content-Type and body), answered with
// the statuses scripted in order, then 200.

#include "TestServer.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

class IndexNowEndpoint {
public:
    struct Post {
        std::string contentType;
        std::string body;
    };
    // A scripted answer: its status, and its Retry-After when not empty.
    struct Answer {
        int status = 200;
        std::string retryAfter;
    };

    IndexNowEndpoint()
    {
        m_server.server().Post("/indexnow", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                const std::lock_guard lock(m_mutex);
                m_posts.push_back({ req.get_header_value("Content-Type"), req.body });
                if (!m_script.empty()) {
                    answer = m_script.front();
                    m_script.pop_front();
                }
            }
            if (!answer.retryAfter.empty())
                res.set_header("Retry-After", answer.retryAfter);
            res.status = answer.status;
        });
        m_server.start();
    }

    std::string url() const { return m_server.url("/indexnow"); }

    // The next answers, before the first of them is asked for.
    void script(std::vector<Answer> answers)
    {
        const std::lock_guard lock(m_mutex);
        m_script.assign(answers.begin(), answers.end());
    }
    std::vector<Post> posts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_posts;
    }
    // The URLs of every post, all together.
    std::set<std::string> postedUrls() const
    {
        std::set<std::string> urls;
        for (const Post& post : posts()) {
            const nlohmann::json body = nlohmann::json::parse(post.body);
            for (const auto& url : body.at("urlList"))
                urls.insert(url.get<std::string>());
        }
        return urls;
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_posts.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Post> m_posts;
    std::deque<Answer> m_script;
    // Last: it stops first, before what its handler writes to goes.
    TestServer m_server;
};

} // namespace quillon::test
