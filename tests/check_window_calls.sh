#!/bin/sh
# Windows reach each other through typed calls: no window finds a widget of another window by
# its object name. Looking up a child by name is left to a window's own parts.
src="$1"
hits=$(grep -rnE '(windows|m_windows|windows\(\))(\.|->)(find|get<[A-Za-z]+>)\([^)]*\)(\.|->)findChild' \
           "$src" --include='*.cpp' --include='*.h'
       grep -rnE 'findChild<[^>]*>\(QStringLiteral\("(lab|tl|ed|Ed|lb|Lab|cb|ch|Ch)[A-Z]' \
           "$src" --include='*.cpp' --include='*.h' | grep -v 'm_codeInfo->findChild')
if [ -n "$hits" ]; then
    echo "a window reaches into another window's widgets by name:"
    echo "$hits"
    exit 1
fi
exit 0
