#!/bin/sh
# Arrows between the window layers point down: shared widgets include no window folder
# (<subsystem>/ui) and no composition root (app); window folders include no app.
src="$1"
hits=$(
    grep -nE '#include *"([a-z]+/ui|app)/' "$src"/widgets/*.cpp "$src"/widgets/*.h 2>/dev/null
    find "$src" -path "$src/app" -prune -o -path '*/ui/*' \( -name '*.cpp' -o -name '*.h' \) -print |
        xargs grep -nE '#include *"app/' 2>/dev/null
)
if [ -n "$hits" ]; then
    echo "includes that point up:"
    echo "$hits"
    exit 1
fi
exit 0
