# fish completion for qorvel: sub-commands, their options, catalogs (*.QRV),
# the formats of export, and after --map the map codes of the map file of the
# catalog named on the line.

function __qorvel_map_codes
    for word in (commandline -opc)
        if string match -qi -- '*.qrv' $word; and test -f $word
            set -l base (string split -m1 -- . $word)[1]
            set -l dir (dirname -- $word)
            set -l name (string split -m1 -- . (basename -- $word))[1]
            for map in $base.MAP $dir/$name.MAP
                if not test -f $map
                    # Whatever the letter case of its name.
                    set -l wanted (string upper -- (basename -- $map))
                    for f in (dirname -- $map)/*
                        if test (string upper -- (basename -- $f)) = $wanted
                            set map $f
                            break
                        end
                    end
                end
                if test -f $map
                    # A code is the first three characters of a line.
                    string sub -l 3 -- (string replace -r '\r$' '' < $map) | string trim | sort -u
                    return
                end
            end
        end
    end
end

# The catalogs (*.QRV, any letter case) and directories the word may become.
function __qorvel_catalogs
    set -l token (commandline -ct)
    for f in $token*
        if test -d $f
            echo $f/
        else if string match -qi -- '*.qrv' $f
            echo $f
        end
    end
end

set -l commands find list check add sort export import sync dupes maps help
complete -c qorvel -f
complete -c qorvel -n "not __fish_seen_subcommand_from $commands" -a "$commands"
complete -c qorvel -n "not __fish_seen_subcommand_from $commands" -l help -d 'Show the help'
complete -c qorvel -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c qorvel -n "__fish_seen_subcommand_from help" -a "find list check add sort export import sync dupes maps"

# Catalogs and directories where a catalog goes.
complete -c qorvel -n "__fish_seen_subcommand_from find list check add sort export import sync dupes maps" -a "(__qorvel_catalogs)"
complete -c qorvel -n "__fish_seen_subcommand_from import" -a "(__fish_complete_suffix .csv; __fish_complete_suffix .json)"

complete -c qorvel -n "__fish_seen_subcommand_from find add sync" -l map -x -a "(__qorvel_map_codes)" -d 'Map code'
complete -c qorvel -n "__fish_seen_subcommand_from dupes" -l map -d 'Group by name and map code'
complete -c qorvel -n "__fish_seen_subcommand_from find add sync dupes" -s r -l recursive -d 'Also subdirectories'
complete -c qorvel -n "__fish_seen_subcommand_from find" -l glob -x -d 'DOS wildcards over the 8.3 name'
complete -c qorvel -n "__fish_seen_subcommand_from sync" -s v -l verbose -d 'One line per change'
complete -c qorvel -n "__fish_seen_subcommand_from sync" -l move -d 'Give CODE to names on other maps'
complete -c qorvel -n "__fish_seen_subcommand_from import" -l skip-bad -d 'Leave out records that cannot be held'
complete -c qorvel -n "__fish_seen_subcommand_from import" -l strict -d 'Refuse names the Add dialog would not make'
complete -c qorvel -n "__fish_seen_subcommand_from find" -l tab -d 'Fields separated by tabs'
complete -c qorvel -n "__fish_seen_subcommand_from find" -s j -l jobs -x -d 'Threads that search for a name'
complete -c qorvel -n "__fish_seen_subcommand_from find list dupes" -s 0 -l null -d 'Records ended by NUL'
complete -c qorvel -n "__fish_seen_subcommand_from find list check dupes maps" -l raw -d 'The bytes as they are'
complete -c qorvel -n "__fish_seen_subcommand_from list" -l map-order -d 'In map order'
complete -c qorvel -n "__fish_seen_subcommand_from add sync import" -s n -l dry-run -d 'Only tell what would change'
complete -c qorvel -n "__fish_seen_subcommand_from sort" -s o -l output -r -F -d 'Write to this file (- for stdout)'
complete -c qorvel -n "__fish_seen_subcommand_from export import maps" -l format -x -a "csv json" -d 'Format'
complete -c qorvel -n "__fish_seen_subcommand_from export" -l raw-csv -d 'No quote before formula-like fields'
complete -c qorvel -n "__fish_seen_subcommand_from $commands" -s h -l help -d 'Show the help'
