/*
 * Supplies the FileExtend tests with file and media builders and turns asynchronous callbacks into
 * values to assert on. A test creates an Outcome, hands Into(outcome) to a routine, starts it with
 * Run and steps the engine with WaitFor. FileExtend's time limit, request and progress event are
 * static, so the destructor resets them between tests.
 */
#pragma once
// A runtime with a FileExtend on a scene object, a local HTTP server and a log capture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "game/core/FileExtend.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"

namespace filetest {

// Starts with zero calls and status Download, so an unanswered request is recognisable; the
// counter exposes double answers.
template <class T> struct Outcome {
    int calls = 0;
    T value{};
    FileStatus status = FileStatus::Download;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string AsText(const FileExtend::Bytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Mono 16-bit PCM WAV of `seconds` at a low rate, to keep a minute of audio small.
inline std::string Wav(double seconds, int rate = 1000) {
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) {
        // Low byte first, as WAV requires: 1000 becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    out += "RIFF";
    // Counts everything after the first 8 bytes: Wav(2) has 4000 data bytes, giving 4036.
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i % 50) * 400));
    return out;
}

// 24-bit BMP; pixel (x, y) from the top is (x * 80, y * 80, 200).
inline std::string Bmp(int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes: width 3 needs 9 and takes 12.
    int row = (w * 3 + 3) / 4 * 4;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    out += "BM";
    u32(54 + row * h);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(row * h);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // A positive height means the bottom row is stored first, and each pixel is blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            out += static_cast<char>(200);
            out += static_cast<char>(y * 80);
            out += static_cast<char>(x * 80);
        }
        out.append(row - w * 3, '\0');
    }
    return out;
}

class FileExtendTest : public EngineFixture {
  protected:
    FileExtendTest() {
        engine().Boot();
        helper = GameObject::Create("FileHelper")->AddComponent<FileExtend>();
        FileExtend::loadTimeOut = 0.3f;
    }
    ~FileExtendTest() override {
        // Statics outlive the fixture; left alone, they would carry over into the next test.
        FileExtend::loadTimeOut = 5.0f;
        FileExtend::request.reset();
        FileExtend::OnProcessChanged.Clear();
        Application::offline(false);
    }

    // The callback holds a reference, so the Outcome must outlive the routine.
    template <class T> FileExtend::ResultCallback<T> Into(Outcome<T>& o) {
        return [&o](T value, FileStatus status) {
            ++o.calls;
            o.value = std::move(value);
            o.status = status;
        };
    }
    void Run(Routine r) { helper->StartRoutine(std::move(r)); }
    template <class T> bool WaitFor(const Outcome<T>& o, double seconds = 10) {
        bool done = StepUntilReal(
            engine(), [&] { return o.calls > 0; }, seconds);
        engine().StepFrames(40); // a second answer would show up here
        return done;
    }
    std::string DataPath(const std::string& name) const {
        return (std::filesystem::path(dir_.path()) / name).string();
    }
    // Files of the data folder whose name contains `fragment`.
    std::vector<std::string> DataFiles(const std::string& fragment = "") const {
        // Searches subfolders but returns bare file names; an empty fragment matches every file.
        std::vector<std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
            if (e.is_regular_file() && e.path().filename().string().find(fragment) != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }

    LogCapture log;
    HttpTestServer server;
    // Belongs to its game object and is invalid once that is destroyed.
    FileExtend* helper = nullptr;
};

} // namespace filetest
