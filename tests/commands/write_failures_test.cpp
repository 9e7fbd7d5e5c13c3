// A disk or a network share that fails a write of the program's own files, for real: the kernel answers
// EIO, as strace makes it. Every such failure names the file, says what happened and what the owner can do.
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

struct Write {
  std::string command;
  Json args;
  /// The file that the command writes first: without a keyring, the key goes into a file before the keys.
  fs::path file;
};

TEST(WriteFailures, NameTheFileWhatWentWrongAndWhatToDo) {
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace, which makes the kernel fail the write, cannot trace here";
  write_file(home() / "documents/견적.md", "# 견적 안내\n\n박스 100개는 일주일 걸립니다.");
  const Write writes[] = {
      {"term_save", {{"obj", {{"term", "납기"}}}}, local_folder() / "data/terms.json"},
      {"corpus_index_folder",
       {{"path", (home() / "documents").native()}},
       local_folder() / "data/corpusChunks.json"},
      {"company_profile_set",
       {{"patch", {{"fax", "02-1234-5678"}}}},
       local_folder() / "data/companyProfile.json"},
      {"llm_set_key", {{"providerId", "openai"}, {"key", "sk-test"}}, local_folder() / "credentials.key"},
      {"analytics_consent_set", {{"value", true}}, local_folder() / "errors.json"},
      {"user_state_set", {{"key", "openaiModel"}, {"value", "m"}}, roaming_folder() / "user-state.json"},
  };
  // The flush and the write itself, which fail where a disk or the connection to a share gives out.
  for (const std::string_view call : {"fsync", "writev"}) {
    SCOPED_TRACE(call);
    opt_out_of_samples();
    Driver app(
        Driver::Options{.run_under = {
#if defined(__SANITIZE_ADDRESS__)
                            // The leak check stops the process's threads as a tracer would, and a
                            // process that strace traces cannot be traced a second time.
                            "env", "ASAN_OPTIONS=detect_leaks=0",
#endif
                            "strace", "-f", "-qq", "-o", "/dev/null", "-e", fmt::format("trace={}", call),
                            "-e", fmt::format("inject={}:error=EIO", call), "--"}});
    for (const Write& write : writes) {
      SCOPED_TRACE(write.command);
      EXPECT_THAT(
          app.error(write.command, write.args),
          HasSubstr(fmt::format("{} 파일을 저장하지 못했습니다: Input/output error (os error 5). 디스크나 "
                                "네트워크 연결에 문제가 있습니다. 연결과 디스크를 확인한 뒤 다시 시도하세요.",
                                write.file.native())));
    }
  }
}

}  // namespace
}  // namespace test
