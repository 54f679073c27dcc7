"""The shell's own Windows path rules against the C++ runtime's std::filesystem::path, run
under Wine: drive letters, "\\\\server\\share", mixed separators, "..", trailing separators,
dots in names and non-ASCII UTF-8 all give the same answers (path_rules.cpp holds the table)."""

from harness.build import env_path


def test_path_rules_give_the_runtimes_answers(wine):
    result = wine.run(env_path("VORNAK_PATH_RULES"), check=False)
    differences = [line for line in result.stdout.splitlines() if line.startswith("DIFFERS")]
    assert differences == []
    assert result.returncode == 0, result.stdout + result.stderr
