# Copies the source assets into the packaged asset folder. file(COPY) keeps time stamps and
# skips files that are already there unchanged, so rebuilding touches nothing that did not change.
file(COPY ${SRC}/ DESTINATION ${DST} PATTERN questions EXCLUDE)
file(COPY ${FONTS}/DejaVuSans.ttf ${FONTS}/DejaVuSans-Bold.ttf DESTINATION ${DST}/fonts)
