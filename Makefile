# Two commands do everything on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev \
           qt6-base-dev qt6-charts-dev libgl-dev mdbtools-dev libglib2.0-dev \
           fonts-dejavu-core xvfb xauth locales clang clang-tidy
# CI also builds the benchmarks (without running them), so that a rename cannot break them unseen.
CMAKE_FLAGS ?= $(if $(CI),-DQUARN_WERROR=ON -DQUARN_BENCH=ON,)

.PHONY: deps configure build run test naming bench clean format asan-build test-asan fuzz fuzz-ci \
        deps-arm64 test-arm64

# The second build folder: clang with AddressSanitizer and UndefinedBehaviorSanitizer for the
# tests, and the fuzz targets (libFuzzer) beside them.
ASAN_BUILD ?= build-asan
ASAN_CMAKE_FLAGS ?= -DCMAKE_CXX_COMPILER=clang++ -DQUARN_FUZZ=ON $(if $(CI),-DQUARN_WERROR=ON,)
FUZZ_SECONDS ?= 60
# Leaks inside Qt, fontconfig and glib are theirs; any report in our code fails.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer_leaks.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Installs the Debian packages of $(1) that are missing (as root), or names them.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Please install these Debian packages: $$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program needs only itself and the Jet reader beside it: the tests wait for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target quarn quarn_jet_reader
	./$(BUILD)/src/quarn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The one naming rule of .clang-tidy over the program's own code: a name off the rule fails.
# clang does not know g++'s vectorizer option of the model library, and a file it cannot
# compile is not checked: the check reads the compile commands without that option.
# A second pass holds the model's routines to at most 6 parameters: values that travel
# together from call to call are easier to follow as one struct with named fields (or a
# class that holds what the calls share) than as a long row of arguments whose order must
# be remembered. Its own configuration, so that the root .clang-tidy stays the base set; it
# reads the model's headers too, for their inline routines. Every routine it finds is printed
# once, and any one fails the target. Only the parameters count: clang-tidy 14 reads the
# thresholds as unsigned and refuses -1, so the largest one turns the statement count off.
PARAMETER_LIMIT_CONFIG = {CheckOptions: [{key: readability-function-size.ParameterThreshold, value: 6}, \
  {key: readability-function-size.StatementThreshold, value: 4294967295}], \
  HeaderFilterRegex: '/src/model/'}
# And no file of the model passes MODEL_FILE_LINES lines: one that does holds more than one
# concept, whose state then hides in one class.
MODEL_FILE_LINES = 800
naming: build
	@long=$$(find src/model -name '*.cpp' -o -name '*.h' | xargs wc -l | \
	  awk '$$2 != "total" && $$1 > $(MODEL_FILE_LINES) {print "  " $$2 ": " $$1 " lines"}'); \
	if [ -n "$$long" ]; then \
	  echo "Files of src/model past $(MODEL_FILE_LINES) lines:"; echo "$$long"; exit 1; \
	fi
	@mkdir -p $(BUILD)/naming && \
	sed -E 's/ -fvect-cost-model=[a-z]+//g' $(BUILD)/compile_commands.json \
	  > $(BUILD)/naming/compile_commands.json; \
	run-clang-tidy -quiet -j $(JOBS) -p $(BUILD)/naming -checks='-*,readability-identifier-naming' \
	  -extra-arg=-Wno-unknown-warning-option "$(CURDIR)/src/" > $(BUILD)/naming.log 2>&1; \
	rc=$$?; \
	run-clang-tidy -quiet -j $(JOBS) -p $(BUILD)/naming -checks='-*,readability-function-size' \
	  -config="$(PARAMETER_LIMIT_CONFIG)" -extra-arg=-Wno-unknown-warning-option \
	  "$(CURDIR)/src/model/" > $(BUILD)/parameters.log 2>&1; \
	prc=$$?; \
	found=0; \
	if grep -q 'readability-identifier-naming\]' $(BUILD)/naming.log; then \
	  grep -A2 'readability-identifier-naming\]' $(BUILD)/naming.log; found=1; \
	fi; \
	if grep -q 'readability-function-size\]' $(BUILD)/parameters.log; then \
	  sed -e 's/\x1b\[[0-9;]*m//g' -e 's|^$(CURDIR)/||' $(BUILD)/parameters.log | \
	    grep -E 'readability-function-size\]|note: [0-9]+ parameters' | sort -u; found=1; \
	fi; \
	if [ $$found -ne 0 ]; then exit 1; fi; \
	if [ $$rc -ne 0 ]; then tail -20 $(BUILD)/naming.log; exit $$rc; fi; \
	if [ $$prc -ne 0 ]; then tail -20 $(BUILD)/parameters.log; fi; exit $$prc

bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQUARN_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target quarn_bench
	./$(BUILD)/bench/quarn_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

asan-build: deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CMAKE_FLAGS)
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test under the sanitizers.
test-asan: asan-build
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Every fuzz target side by side for FUZZ_SECONDS seconds.
fuzz: asan-build
	$(SANITIZER_ENV) fuzz/run.sh $(ASAN_BUILD) seconds $(FUZZ_SECONDS)

# The same for a fixed number of inputs each with a fixed seed, so that a run repeats.
fuzz-ci: asan-build
	$(SANITIZER_ENV) fuzz/run.sh $(ASAN_BUILD) runs

# The text, model and files libraries and their tests built for arm64 by Debian's cross
# compiler, and run under qemu-user: the model builds and computes the same on both processors.
# GoogleTest is compiled from the sources of Debian's googletest package.
ARM64_BUILD ?= build-arm64
ARM64_PACKAGES = g++-aarch64-linux-gnu qemu-user googletest
ARM64_CMAKE_FLAGS ?= -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-toolchain.cmake \
  -DQUARN_CORE_ONLY=ON $(if $(CI),-DQUARN_WERROR=ON,)

deps-arm64: deps
	$(call install_missing,$(ARM64_PACKAGES))

test-arm64: deps-arm64
	cmake -S . -B $(ARM64_BUILD) $(ARM64_CMAKE_FLAGS)
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ARM64_BUILD)
